#pragma once
// The configuration's status fields in the main window's status bar.

#include <string>

namespace ui {
class StatusBar;
}

/// The status fields of lower code (StatusBarServices()) in the ui layer's status bar: a
/// field of n characters becomes a text gadget n average characters wide. Texts set after
/// the bar is gone are dropped.
class VUiStatusFields {
public:
    explicit VUiStatusFields(ui::StatusBar* bar);
    ~VUiStatusFields();
    VUiStatusFields(const VUiStatusFields&) = delete;
    VUiStatusFields& operator=(const VUiStatusFields&) = delete;
    int AddTextField(int widthChars);
    void SetFieldText(int handle, const std::string& text);

private:
    struct Impl;
    Impl* mImpl;
};

/// Makes `bar` the status bar whose fields lower code places, then places the two filter
/// fields and the master-node field of the global configuration after its existing gadgets
/// (project edition). A null bar does nothing.
void gInsertConfigurationStatusFields(ui::StatusBar* bar);

/// Lets the global configuration take its numbered texts from the open language resources.
void gUseResourceTextsForConfiguration();
