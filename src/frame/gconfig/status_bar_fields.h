#pragma once
// The configuration's status fields in the main window's status bar.

#include "base/gconfig/status_fields.h"

namespace ui {
class StatusBar;
}

/// Adapts the ui layer's status bar to VStatusFieldHost: a field of n characters becomes a
/// text gadget n average characters wide. Texts set after the bar is gone are dropped.
class VUiStatusFields : public VStatusFieldHost {
public:
    explicit VUiStatusFields(ui::StatusBar* bar);
    ~VUiStatusFields() override;
    int AddTextField(int widthChars) override;
    void SetFieldText(int handle, const std::string& text) override;

private:
    struct Impl;
    Impl* mImpl;
};

/// Places the two filter fields and the master-node field of the global configuration after
/// the existing gadgets of `bar` (project edition). A null bar does nothing.
void gInsertConfigurationStatusFields(ui::StatusBar* bar);

/// Lets the global configuration take its numbered texts from the open language resources.
void gUseResourceTextsForConfiguration();
