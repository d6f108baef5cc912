#pragma once
// The items of the object browser's tree: directories (a key text and an
// information text) and objects of the node. Each makes its tree entry, fills
// the browser's value area when it is selected and copies the value area back
// into its object when it is left.

#include <cstdint>
#include <string>

class VChannel;
class VNodeMan;

/// Pictures of the tree entries.
enum VTreeImage : int {
    kImageDirectory = 0,
    kImageDirectoryOpen = 1,
    kImageObject = 2,
    kImageObjectWithSubs = 3,
    kImageRelated = 4,
};

/// One item of the tree; the browser page owns it.
class VTreeObject {
public:
    virtual ~VTreeObject() = default;
    /// The text of the tree entry.
    virtual std::string GetText() const = 0;
    virtual int Image() const { return kImageDirectory; }
    virtual int SelectedImage() const { return kImageDirectoryOpen; }
    /// Fills the value area of the page (the base hides it).
    virtual void Show(VNodeMan& page);
    /// Copies the value area back into the object and hides it.
    virtual void TakeBack(VNodeMan& page);
    virtual bool IsObjectItem() const { return false; }
    virtual bool IsSubObject() const { return false; }
    virtual uint16_t GetIndex() const { return 0; }
    virtual uint8_t GetSubIndex() const { return 0; }
    virtual bool HasSubObjects() const { return false; }
    virtual bool IsReadOnly() const { return false; }
    virtual bool IsLocked() const { return false; }
    virtual void Unlock() {}
    virtual bool CanShowBase() const { return false; }
    virtual bool HasSpecialEditor() const { return false; }
    virtual VChannel* GetObject() const { return nullptr; }
};

/// A directory: key text in the tree, information text in the value area.
class VTODirectory : public VTreeObject {
public:
    VTODirectory(std::string key, std::string information)
        : mKey(std::move(key)), mInformation(std::move(information)) {}
    std::string GetText() const override { return mKey; }
    void Show(VNodeMan& page) override;
    const std::string& Information() const { return mInformation; }

private:
    std::string mKey;
    std::string mInformation;
};

/// An object or sub-object of the node (not owned).
class VTOObject : public VTreeObject {
public:
    /// `related`: shown below the object that names it (view by relation).
    VTOObject(VChannel* object, bool related = false);
    /// The address (ObjectAddressToText), a blank and the name; "?" without object.
    std::string GetText() const override;
    int Image() const override { return mImage; }
    int SelectedImage() const override { return mImage; }
    void Show(VNodeMan& page) override;
    void TakeBack(VNodeMan& page) override;
    bool IsObjectItem() const override { return true; }
    bool IsSubObject() const override;
    uint16_t GetIndex() const override;
    uint8_t GetSubIndex() const override;
    bool HasSubObjects() const override;
    /// False for an object with sub-objects, else IsLocked.
    bool IsReadOnly() const override;
    /// Not unlocked and the object is read-only or constant.
    bool IsLocked() const override;
    void Unlock() override { mUnlocked = true; }
    bool CanShowBase() const override;
    bool HasSpecialEditor() const override;
    VChannel* GetObject() const override { return mObject; }

    /// The information text of the value area.
    std::string InformationText() const;

private:
    VChannel* mObject;
    int mImage;
    bool mUnlocked = false;
};
