#pragma once
// Thin progress bars along the bottom edge of the main network window for long
// file operations. Operations nest, so the bars form a stack: each level has
// its own bar one row higher, the innermost bar advances and the outer ones
// are repainted with it. A level can be opened suppressed; everything nested
// inside a suppressed level stays invisible.

#include <array>
#include <cstdint>

class wxWindow;
class wxGauge;

/// One progress bar window in the client area of a parent window.
class VProgressBar {
public:
    /// A bar at that rectangle of the parent's client area for `count` items advanced
    /// by `step`; it starts one step in. Without a parent (or a running toolkit) the
    /// bar has no window and its operations do nothing visible.
    VProgressBar(wxWindow* parent, int x, int y, int width, int height, double count, double step);
    /// A bar across the full client width in row `row` (0 = bottom row).
    VProgressBar(wxWindow* parent, int row, double count, double step);
    virtual ~VProgressBar();
    VProgressBar(const VProgressBar&) = delete;
    VProgressBar& operator=(const VProgressBar&) = delete;

    /// Advances by the increment (stops at the maximum).
    virtual void StepIt();
    /// Repaints the bar at once.
    virtual void Refresh();

    /// The range maximum, the increment per step and the position.
    int GetMaximum() const { return mMaximum; }
    int GetIncrement() const { return mIncrement; }
    int GetPosition() const { return mPosition; }
    /// The bar's window, or null when it could not be made.
    wxGauge* GetWindow() const { return mWindow; }

    /// Height of one bar row in pixels.
    static int RowHeight();

    /// Largest range a bar holds; longer runs advance by more than 1 per step.
    static constexpr int kMaxRange = 65535;

private:
    void Create(wxWindow* parent, int x, int y, int width, int height, double count, double step);

    wxGauge* mWindow = nullptr;
    int mMaximum = 0;
    int mIncrement = 1;
    int mPosition = 0;
};

/// Number of bar levels.
constexpr int kProgressLevels = 10;

/// Bars by level (0..9), each in the row of its level.
class VProgressBarManager {
public:
    VProgressBarManager() = default;
    virtual ~VProgressBarManager();
    VProgressBarManager(const VProgressBarManager&) = delete;
    VProgressBarManager& operator=(const VProgressBarManager&) = delete;

    /// Sets the parent window of the bars.
    virtual void SetWindow(wxWindow* window);
    /// Opens the bar of a level (replacing an old one); levels outside 0..9 are ignored.
    /// Without a parent the main network window is used.
    virtual void Start(int level, double count, double step);
    /// Removes the bar of a level.
    virtual void End(int level);
    /// Advances the bar of a level.
    virtual void StepLevel(int level);
    /// Repaints the bar of a level.
    virtual void Refresh(int level);

    wxWindow* GetWindow() const { return mWindow; }
    /// The bar of a level, or null.
    VProgressBar* GetBar(int level) const;

protected:
    static bool ValidLevel(int level) { return level >= 0 && level < kProgressLevels; }

private:
    wxWindow* mWindow = nullptr;
    std::array<VProgressBar*, kProgressLevels> mBars{};
};

/// The nesting of long operations: Push opens a level, Step advances the innermost,
/// Pop closes it.
class VProgressBarStack : public VProgressBarManager {
public:
    VProgressBarStack() = default;

    /// Sets the parent only while no level is open.
    void SetWindow(wxWindow* window) override;
    /// Opens a level for `count` items of `step`; suppressed when asked or when an open
    /// level is. More than 10 open levels are refused (the push is not counted).
    void Push(double count, double step, bool suppress);
    /// Closes the innermost level (never below the empty stack).
    void Pop();
    /// Advances the innermost level and repaints the outer ones.
    void Step();

    /// The innermost open level, -1 when none.
    int GetLevel() const { return mLevel; }
    /// True when the level is suppressed.
    bool IsSuppressed(int level) const { return ValidLevel(level) && mSuppressed[level]; }

private:
    int mLevel = -1;
    int mRefused = 0; ///< pushes beyond the last level, undone by the next pops
    std::array<bool, kProgressLevels> mSuppressed{};
};

/// The program's progress stack, empty between operations.
extern VProgressBarStack gProgressStack;

/// Makes gProgressStack the progress display of lower code (ProgressServices()).
void InstallProgressBars();
