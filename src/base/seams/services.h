#pragma once
// The one shape of the seams through which code below the toolkit (layers 1 to 5)
// reaches the user interface and the higher layers. Every such seam is declared in
// this folder, one header per concern, as one struct of std::function members
// reached through one accessor:
//
//     /// What the report needs of its window.
//     struct VFooServices {
//         /// Shows the text (empty: nothing is shown).
//         std::function<void(const std::string& text)> mShow;
//     };
//     VFooServices& FooServices();
//
// An empty member is not installed. Lower code calls the function beside the seam
// (ShowFoo(text)) rather than the member; that function does what the program does
// without the application when the member is empty: nothing, a neutral answer, a
// line on standard error, the central message box or "... is not available yet.". So
// lower code and its tests work the same with nothing installed. The function lives
// beside the accessor in this folder when its default needs nothing else, else in the
// library that calls it, which owns the default (model/node/node_env.h, for one).
//
// The application installs the members at start-up by assigning them (the Install...
// functions that src/frame/app calls):
//
//     FooServices().mShow = [](const std::string& text) { ShowFooWindow(text); };
//
// A test installs its fake for one scope; the guard keeps a copy of the services and
// puts it back at the end of the scope (or of the fixture, as a member):
//
//     VServicesGuard guard(FooServices());
//     FooServices().mShow = [&](const std::string& text) { shown.push_back(text); };

#include <utility>

/// Keeps a copy of one seam's services and puts it back when it goes away.
template <class Services> class VServicesGuard {
public:
    explicit VServicesGuard(Services& services) : mServices(services), mSaved(services) {}
    ~VServicesGuard() { mServices = std::move(mSaved); }
    VServicesGuard(const VServicesGuard&) = delete;
    VServicesGuard& operator=(const VServicesGuard&) = delete;

private:
    Services& mServices;
    Services mSaved;
};
