#pragma once
// The one-line preview of a device file that the EDS file dialogs show under their
// file list: who made the device and which product, version and revision it is,
// for a DCF optionally preceded by the node id and name it was configured for.
//
//   VEdsFileInfo info(/*showCommissioning=*/true);
//   info.Read("D005.DCF");
//   info.GetPreviewLine();   // "5: Pump: Acme;Pump 3;Version 1.2;Rev 4"

#include <cstddef>
#include <cstdint>
#include <string>

/// The facts of one device file that its preview line is built from.
class VEdsFileInfo {
public:
    /// `showCommissioning`: the line starts with the DCF's node id and node name.
    explicit VEdsFileInfo(bool showCommissioning) : mShowCommissioning(showCommissioning) {}

    /// Reads the file (a missing one, a folder or another entry that is no regular file
    /// reads as empty) and builds the preview line; false only when the file object could
    /// not be made (the fields stay empty). A file that is there but cannot be read as
    /// text has the reason as its line ("not a text file", "file too large", ...).
    bool Read(const std::string& path);

    const std::string& GetVendorName() const { return mVendorName; }
    const std::string& GetProductName() const { return mProductName; }
    const std::string& GetProductVersion() const { return mProductVersion; }
    const std::string& GetProductRevision() const { return mProductRevision; }
    int32_t GetNodeId() const { return mNodeId; }
    const std::string& GetNodeName() const { return mNodeName; }
    const std::string& GetPreviewLine() const { return mPreviewLine; }

    /// The line built from the fields as they stand, made fit for display (see
    /// EdsDisplayText) and at most kMaxPreviewLine characters long.
    std::string BuildPreviewLine() const;

    /// Longest preview line, in characters.
    static constexpr size_t kMaxPreviewLine = 256;

private:
    bool mShowCommissioning;
    std::string mVendorName;
    std::string mProductName;
    std::string mProductVersion;
    std::string mProductRevision;
    int32_t mNodeId = 0;
    std::string mNodeName;
    std::string mPreviewLine;
};

/// The preview line of the file at `path` ("" when there is none to show).
std::string EdsPreviewLine(const std::string& path, bool showCommissioning);
