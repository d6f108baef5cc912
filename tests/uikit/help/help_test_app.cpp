// The help tests run with the program's help application as the toolkit's
// application object instead of the plain one of the display test entry.

#include "uikit/help/help_app.h"

namespace zeltest {
ui::Application* CreateTestApplication() {
    return new VHelpApp("ZelTest");
}
} // namespace zeltest
