#include "linking/netaccess/link_network.h"

#include "base/seams/msgbox.h"
#include "base/seams/msgbox_ids.h"

#include <system_error>

namespace {
VLinkNetwork* sNetwork = nullptr;

VLinkProjectDirFn& ProjectDirSource() {
    static VLinkProjectDirFn s;
    return s;
}

VLinkMessageFn& MessageHandler() {
    static VLinkMessageFn s;
    return s;
}

VLinkAskFn& QuestionHandler() {
    static VLinkAskFn s;
    return s;
}

VLinkAsk3Fn& Question3Handler() {
    static VLinkAsk3Fn s;
    return s;
}

VLinkViewHooks& ViewHooks() {
    static VLinkViewHooks s;
    return s;
}

VLinkNodeObjects* sNodeObjects = nullptr;
} // namespace

void SetLinkNetwork(VLinkNetwork* network) {
    sNetwork = network;
}

VLinkNetwork* GetLinkNetwork() {
    return sNetwork;
}

void LinkForEachNode(const std::function<void(VChannelOwner& node)>& visit) {
    if (sNetwork && visit)
        sNetwork->ForEachNode(visit);
}

void SetLinkProjectDirectory(VLinkProjectDirFn source) {
    ProjectDirSource() = std::move(source);
}

std::filesystem::path LinkProjectDirectory() {
    if (ProjectDirSource())
        return ProjectDirSource()();
    std::error_code ec;
    std::filesystem::path cwd = std::filesystem::current_path(ec);
    return ec ? std::filesystem::path(".") : cwd;
}

void SetLinkMessageHandler(VLinkMessageFn handler) {
    MessageHandler() = std::move(handler);
}

void LinkMessage(int level, const std::string& text) {
    if (MessageHandler()) {
        MessageHandler()(level, text);
        return;
    }
    gMessageBoxOk(level, text.c_str());
}

void SetLinkQuestionHandler(VLinkAskFn handler) {
    QuestionHandler() = std::move(handler);
}

bool LinkAsk(int level, const std::string& text) {
    if (QuestionHandler())
        return QuestionHandler()(level, text);
    return gMessageBox(level, text.c_str(), msgbox::kMbYesNo) == msgbox::kIdYes;
}

void SetLinkViewHooks(VLinkViewHooks hooks) {
    ViewHooks() = std::move(hooks);
}

void LinkShowReport(VReport& report) {
    if (ViewHooks().mShowReport)
        ViewHooks().mShowReport(report);
}

void LinkRedrawNetwork() {
    if (ViewHooks().mRedrawNetwork)
        ViewHooks().mRedrawNetwork();
}

void SetLinkNodeObjects(VLinkNodeObjects* objects) {
    sNodeObjects = objects;
}

VLinkNodeObjects* GetLinkNodeObjects() {
    return sNodeObjects;
}

void SetLinkQuestion3Handler(VLinkAsk3Fn handler) {
    Question3Handler() = std::move(handler);
}

int LinkAskYesNoCancel(int level, const std::string& text) {
    if (Question3Handler())
        return Question3Handler()(level, text);
    return gMessageBox(level, text.c_str(), msgbox::kMbYesNoCancel);
}

bool LinkConfirmReport(VReport& report) {
    return ViewHooks().mConfirmReport ? ViewHooks().mConfirmReport(report) : false;
}
