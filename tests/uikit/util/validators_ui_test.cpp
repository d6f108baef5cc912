// The edit-field validators on a dialog driven through the test hook: a refused
// text keeps the dialog open and tells why through the central message box,
// an accepted one lets OK close it; typed characters are checked one by one.

#include "base/lang/resstr.h"
#include "uikit/util/filter_validator.h"
#include "uikit/util/hexdec_validator.h"
#include "uikit/util/node_range_validator.h"
#include "uikit/util/range_validator.h"
#include "toolkit/ui/ui_command.h"
#include "toolkit/ui/ui_dialog.h"
#include "toolkit/ui/ui_ids.h"

#include "ui_test_support.h"

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include <functional>
#include <memory>

namespace {

constexpr int kField = 2400;
constexpr int kDialogId = 7300;
constexpr int kErrorCommand = 7301;

/// A dialog with one edit field that carries the validator under test; it
/// counts the error commands it receives.
class FieldDialog : public ui::Dialog {
public:
    explicit FieldDialog(const wxValidator& validator)
        : ui::Dialog(nullptr, kDialogId, wxDEFAULT_DIALOG_STYLE, ui::DialogContents::kDrawn) {
        field = new wxTextCtrl(this, ui::WxId(kField), "", wxPoint(10, 10), wxSize(120, -1), 0,
                               validator);
        Bind(
            wxEVT_MENU, [this](wxCommandEvent&) { ++errorCommands; }, ui::WxId(kErrorCommand));
    }
    /// Offers `typed` to the field's validator as a typed character; true when it
    /// lets the character through.
    bool Type(wxChar typed) {
        wxKeyEvent ev(wxEVT_CHAR);
        ev.m_keyCode = typed;
        ev.m_uniChar = typed;
        ev.SetEventObject(field);
        field->GetValidator()->ProcessEvent(ev);
        return ev.GetSkipped();
    }
    wxTextCtrl* field;
    int errorCommands = 0;
};

class FieldValidators : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(zeltest::OpenBuiltResources()); }
    zeltest::ScriptedHook hook;
};

struct Case {
    const char* name;
    std::function<std::unique_ptr<wxValidator>(wxWindow* errorWindow)> make;
    const char* refused;
    const char* accepted;
    std::string message; ///< text of the box on refusal, "" for none
    int errorCommands;   ///< error commands posted on refusal
};

TEST_F(FieldValidators, RefusedTextKeepsTheDialogOpenAndTellsWhy) {
    char range[128];
    std::snprintf(range, sizeof range, VResStr(kResRangeError).GetText(), 1L, 10L);
    static const bool kDecimal = false;
    const Case cases[] = {
        {"node id", [](wxWindow*) { return std::make_unique<VNodeRangeValidator>(); }, "128",
         "0x7F", VResStr(kResNodeRangeError).GetText(), 0},
        {"node id octal", [](wxWindow*) { return std::make_unique<VNodeRangeValidator>(); }, "0200",
         "010", VResStr(kResNodeRangeError).GetText(), 0},
        {"range", [](wxWindow*) { return std::make_unique<VRangeValidator>(1, 10); }, "11", "10",
         range, 0},
        {"range, two numbers", [](wxWindow*) { return std::make_unique<VRangeValidator>(1, 10); },
         "1-2", "+3", range, 0},
        {"filter",
         [](wxWindow*) { return std::make_unique<VFilterValidator>(VCharFilter("0-9a-f")); }, "12g",
         "12ab", VResStr(kResInvalidCharacter).GetText(), 0},
        {"hex/dec, decimal mode",
         [](wxWindow* w) {
             return std::make_unique<VHexDecValidator>(&kDecimal, 0, 255, w, kErrorCommand);
         },
         "1A", "255", "", 1},
        {"hex/dec without error window",
         [](wxWindow*) { return std::make_unique<VHexDecValidator>(&kDecimal, 0, 255); }, "256", "",
         "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hook.Clear();
        // The dialog is the error window: build it with a placeholder first.
        FieldDialog dlg(wxDefaultValidator);
        dlg.field->SetValidator(*c.make(&dlg));
        // OK with the refused text leaves the dialog running: the script's own
        // answer ends it.
        hook.AnswerNextDialog([&](ui::Dialog& d) {
            d.SetControlText(kField, c.refused);
            d.PressButton(ui::kIdOk);
            return ui::kIdCancel;
        });
        EXPECT_EQ(ui::kIdCancel, dlg.ShowModal());
        // OK with the accepted text closes it.
        hook.AnswerNextDialog([&](ui::Dialog& d) {
            d.SetControlText(kField, c.accepted);
            d.PressButton(ui::kIdOk);
            return ui::kIdCancel;
        });
        EXPECT_EQ(ui::kIdOk, dlg.ShowModal());
        zeltest::PumpEvents();
        if (c.message.empty()) {
            EXPECT_TRUE(hook.Boxes().empty()) << hook.LastText();
        } else {
            ASSERT_EQ(1u, hook.Boxes().size());
            EXPECT_EQ(c.message, hook.Boxes()[0].text);
            EXPECT_FALSE(c.message.empty());
        }
        EXPECT_EQ(c.errorCommands, dlg.errorCommands);
    }
}

TEST_F(FieldValidators, CancelClosesWithoutChecking) {
    FieldDialog dlg{VNodeRangeValidator()};
    hook.AnswerNextDialog([](ui::Dialog& d) {
        d.SetControlText(kField, "999");
        d.PressButton(ui::kIdCancel);
        return ui::kIdOk;
    });
    EXPECT_EQ(ui::kIdCancel, dlg.ShowModal());
    EXPECT_TRUE(hook.Boxes().empty());
}

TEST_F(FieldValidators, TypedCharactersFollowTheFilterAndTheDisplayMode) {
    bool hex = false;
    FieldDialog dlg{VHexDecValidator(&hex, 0, 0)};
    dlg.field->ChangeValue("1");
    dlg.field->SetInsertionPointEnd();
    EXPECT_TRUE(dlg.Type('7'));
    EXPECT_FALSE(dlg.Type('A')); // the filter takes it, decimal mode does not
    EXPECT_FALSE(dlg.Type('x'));
    hex = true;
    EXPECT_TRUE(dlg.Type('A'));
    EXPECT_FALSE(dlg.Type('x'));
    EXPECT_TRUE(dlg.Type(WXK_BACK)); // editing keys pass

    FieldDialog node{VNodeRangeValidator()};
    EXPECT_TRUE(node.Type('0'));
    EXPECT_TRUE(node.Type('x'));
    EXPECT_FALSE(node.Type('g'));
    EXPECT_FALSE(node.Type(' '));
}

TEST_F(FieldValidators, TypingReplacesTheSelection) {
    FieldDialog dlg{VNodeRangeValidator()};
    dlg.field->ChangeValue("127");
    dlg.field->SetSelection(1, 3);
    auto* v = dynamic_cast<ui::FieldValidator*>(dlg.field->GetValidator());
    ASSERT_NE(nullptr, v);
    EXPECT_EQ("19", v->TextAfterTyping("9"));
    dlg.field->SetInsertionPoint(0);
    EXPECT_EQ("9127", v->TextAfterTyping("9"));
}

} // namespace
