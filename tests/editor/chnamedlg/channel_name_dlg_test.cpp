// Renaming an object insists on a valid identifier unique in the node: a name
// with a blank is offered with "_" and the offer goes into the field without
// closing; a name another object uses is refused; the trial name never stays on
// the object. The pair dialog refuses a name the second node uses, without offer.

#include "editor/chnamedlg/channel_name_dlg.h"

#include "base/lang/resstr.h"
#include "base/seams/msgbox_ids.h"
#include "node_builder.h"
#include "res/res_ids.h"
#include "toolkit/ui/ui_ids.h"
#include "ui_test_support.h"

#include <gtest/gtest.h>

namespace {

class ChannelNameDialog : public ::testing::Test {
protected:
    zeltest::ScriptedHook hook;
    VNetNode node;
    VChannel* object = nullptr;
    void SetUp() override {
        zeltest::OpenBuiltResources();
        node.SetNodeId(4);
        object = zeltest::AddVar(node, 0x2000, -1, "1", 5, kAccessRW, "Speed");
        zeltest::AddVar(node, 0x2001, -1, "1", 5, kAccessRW, "Torque");
    }
};

TEST_F(ChannelNameDialog, ABlankIsOfferedAsUnderscoreAndTheOfferStaysInTheField) {
    std::vector<std::string> field;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        d.SetControlText(kCtlChannelName, "new speed");
        hook.AnswerNextBox(msgbox::kIdYes);
        d.PressButton(ui::kIdOk);
        field.push_back(d.ControlText(kCtlChannelName));
        field.push_back(object->GetName()); // the trial name is gone again
        d.PressButton(ui::kIdOk);
        return ui::kIdCancel;
    });
    EXPECT_TRUE(EditChannelName(nullptr, *object));
    ASSERT_EQ(2u, field.size());
    EXPECT_EQ("new_speed", field[0]);
    EXPECT_EQ("Speed", field[1]);
    EXPECT_EQ("new_speed", object->GetName());
    ASSERT_FALSE(hook.Boxes().empty());
    EXPECT_NE(std::string::npos, hook.Boxes()[0].text.find("\"new_speed\""))
        << hook.Boxes()[0].text;
}

TEST_F(ChannelNameDialog, AnEmptyOrUsedNameKeepsTheDialogOpenAndCancelKeepsTheName) {
    std::vector<size_t> boxes;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        d.SetControlText(kCtlChannelName, "");
        d.PressButton(ui::kIdOk);
        boxes.push_back(hook.Boxes().size());
        d.SetControlText(kCtlChannelName, "Torque");
        hook.AnswerNextBox(msgbox::kIdNo);
        d.PressButton(ui::kIdOk);
        boxes.push_back(hook.Boxes().size());
        EXPECT_EQ("Torque", d.ControlText(kCtlChannelName)) << "No keeps the typed text";
        return ui::kIdCancel;
    });
    EXPECT_FALSE(EditChannelName(nullptr, *object));
    EXPECT_EQ("Speed", object->GetName());
    ASSERT_EQ(2u, boxes.size());
    EXPECT_EQ(VResStr(kResChannelNameEmpty).GetText(), hook.Boxes()[0].text);
    EXPECT_EQ(2u, boxes[1]);
}

TEST_F(ChannelNameDialog, APairNameUsedInTheSecondNodeIsRefusedWithoutOffer) {
    VNetNode second;
    second.SetNodeId(5);
    zeltest::AddVar(second, 0x2000, -1, "1", 5, kAccessRW, "Shared");
    VCnxnPairTransfer pair;
    hook.AnswerNextDialog([&](ui::Dialog& d) {
        d.SetControlText(kCtlPairName, "Shared");
        d.PressButton(ui::kIdOk);
        EXPECT_EQ(VResStr(kResNameNotUnique).GetText(), hook.LastText());
        d.SetControlText(kCtlPairName, "Fresh");
        d.SelectControlEntry(kCtlPairNode, 1);
        d.SelectControlEntry(kCtlPairDataType, 2);
        d.PressButton(ui::kIdOk);
        return ui::kIdCancel;
    });
    EXPECT_TRUE(AskCnxnPair(nullptr, node, second, pair));
    EXPECT_EQ("Fresh", pair.name);
    EXPECT_EQ(&second, pair.owner);
    EXPECT_EQ(3u, pair.dataType);
}

} // namespace
