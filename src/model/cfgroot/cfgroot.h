#pragma once
// The configuration behind one box of the network diagram: what the box
// stands for (a node or a group) answers the box's questions about its size,
// texts and context menu, and takes its double-clicks, drops and commands.

#include "res/res_ids.h"

#include <cstdint>
#include <string>
#include <vector>

class VDActiveObject;

/// A point in screen coordinates (where a box was double-clicked).
struct VScreenPoint {
    int x = 0;
    int y = 0;
};

/// Abstract configuration of a diagram box; node and group configurations implement it.
class VConfigurationRoot {
public:
    /// Highest context-menu command index.
    static constexpr int kMaxMenuCommand = 10;

    /// One context-menu entry, filled by NextMenuItem.
    class VMenuItem {
    public:
        static constexpr uint32_t kCommandMask = 0xFF; ///< bits 0..7: command index 0..10
        static constexpr uint32_t kSeparator = 0x100;  ///< a separator, no text, no command
        static constexpr uint32_t kDisabled = 0x200;   ///< shown disabled

        uint32_t GetFlags() const { return mFlags; }
        void SetFlags(uint32_t flags) { mFlags = flags; }
        void Disable() { mFlags |= kDisabled; }
        const std::string& GetText() const { return mText; }
        void SetText(const std::string& text) { mText = text; }
        int GetCommand() const { return static_cast<int>(mFlags & kCommandMask); }
        bool IsSeparator() const { return (mFlags & kSeparator) != 0; }
        bool IsDisabled() const { return (mFlags & kDisabled) != 0; }

    private:
        uint32_t mFlags = 0;
        std::string mText;
    };

    VConfigurationRoot() = default;
    virtual ~VConfigurationRoot() = default;
    VConfigurationRoot(const VConfigurationRoot&) = delete;
    VConfigurationRoot& operator=(const VConfigurationRoot&) = delete;

    /// Box size in diagram units.
    virtual int GetBoxWidth() const = 0;
    virtual int GetBoxHeight() const = 0;
    /// Connector flags used when the box draws its connection to the bus line.
    virtual bool HasFrontConnector() const = 0;
    virtual bool HasBackConnector() const = 0;
    /// The two text lines inside the box.
    virtual std::string GetFirstLineText() const = 0;
    virtual std::string GetSecondLineText() const = 0;
    /// This box's node consumes a PDO of the active box's node.
    virtual bool HasReceiveCnxnToActive() const { return false; }
    /// This box's node produces a PDO that the active box's node consumes.
    virtual bool HasSendCnxnToActive() const { return false; }
    /// Further texts below the box; null when there is none.
    virtual const char* GetExtraText1() const = 0;
    virtual const char* GetExtraText2() const = 0;
    /// A flag of the configuration.
    virtual int GetStateFlag() const { return 0; }
    /// Restarts the context-menu enumeration.
    virtual void FirstMenuItem() = 0;
    /// Fills the next entry; true while there is one.
    virtual bool NextMenuItem(VMenuItem& item) = 0;
    /// True when the box offers the delete command.
    virtual bool IsDeletable() const = 0;
    /// Opens the box's main dialog; true when the box must be redrawn.
    virtual bool OnDoubleClick(const VScreenPoint& where) = 0;
    /// Another box was dropped onto this one in connect mode; the root does not support it
    /// (assertion, result true).
    virtual bool ConnectGraphically(VDActiveObject* other);
    /// Context-menu commands 0..10; the root supplies none (assertion, result false).
    virtual bool OnMenuCommand0();
    virtual bool OnMenuCommand1();
    virtual bool OnMenuCommand2();
    virtual bool OnMenuCommand3();
    virtual bool OnMenuCommand4();
    virtual bool OnMenuCommand5();
    virtual bool OnMenuCommand6();
    virtual bool OnMenuCommand7();
    virtual bool OnMenuCommand8();
    virtual bool OnMenuCommand9();
    virtual bool OnMenuCommand10();
    /// An event of the box; true tells the box to redraw.
    virtual bool OnBoxEvent(int code, intptr_t argument) { return false; }

    /// Calls OnMenuCommand<k>; an index outside 0..10 is an assertion (false).
    bool OnMenuCommand(int k);

    const std::string& GetText() const { return mText; }
    void SetText(const std::string& text) { mText = text; }

private:
    std::string mText;
};

/// One item of a box's context menu as the box shows it.
struct VContextMenuEntry {
    bool mSeparator = false;
    int mId = 0; ///< menu identifier: 9900 + command index, or the delete command
    std::string mText;
    bool mEnabled = true;
};

/// The context menu of a configuration: its entries in order (separators included), then
/// a separator and the delete command when it is deletable. While `busy`, every command
/// entry is disabled; the delete command is not. An empty result means no menu is shown.
std::vector<VContextMenuEntry> BuildContextMenu(VConfigurationRoot& configuration, bool busy,
                                                const std::string& deleteText);
