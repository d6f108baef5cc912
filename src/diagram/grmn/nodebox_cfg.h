#pragma once
// What a node box needs of its node's configuration beyond the configuration
// root: the node itself and the values of the box's project section.

#include "model/cfgroot/cfgroot.h"

#include <string>

class VNetNode;

/// The configuration of a node box (implemented by VNodeConfiguration).
class VNodeBoxConfiguration : public VConfigurationRoot {
public:
    /// Longest type text (the box's first line) and remark.
    static constexpr size_t kMaxTypeText = 8;
    static constexpr size_t kMaxRemark = 21;

    virtual VNetNode& GetNetNode() = 0;
    virtual const VNetNode& GetNetNode() const = 0;

    const std::string& GetTypeText() const { return mTypeText; }
    void SetTypeText(const std::string& text) { mTypeText = text.substr(0, kMaxTypeText); }
    const std::string& GetRemark() const { return mRemark; }
    void SetRemark(const std::string& text) { mRemark = text.substr(0, kMaxRemark); }
    bool GetFreezeCom() const { return mFreezeCom; }
    bool GetFreezeApp() const { return mFreezeApp; }
    /// Sets both lock flags and hands them to the node.
    void SetFreeze(bool com, bool app);
    /// Runs the node's Make tools; true when one of them left a report.
    virtual bool HasToolFlag() { return false; }

private:
    std::string mTypeText;
    std::string mRemark;
    bool mFreezeCom = false;
    bool mFreezeApp = false;
};
