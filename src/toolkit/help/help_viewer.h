#pragma once
// The help viewer: shows a help book (a zip of HTML pages with its project,
// contents and index files, "*.htb") in the toolkit's HTML help window, by
// topic number, contents, index or search.

#include "res/res_ids.h"

#include <filesystem>
#include <string>

namespace help {

/// Help commands as the program passes them.
constexpr unsigned kHelpContext = 1;    ///< the topic with the number given
constexpr unsigned kHelpContents = 3;   ///< the contents page
constexpr unsigned kHelpHelpOnHelp = 4; ///< how to use the help
constexpr unsigned kHelpForceFile = 9;  ///< open the book as it is
constexpr unsigned kHelpCommand = 258;  ///< a viewer command given as text (data: const char*)

/// Viewer command text that opens the search.
constexpr const char* kSearchCommand = "SEARCH()";

/// Shows `book` for help command `command` with its data (a topic number, or a
/// command text for kHelpCommand). Answers 1 when something was shown, 0 when
/// the book cannot be read or the command or topic is unknown.
int ShowHelpBook(const std::filesystem::path& book, unsigned command, unsigned long data);

/// True when `book` is a readable help book holding `topic`.
bool BookHasTopic(const std::filesystem::path& book, int topic);

/// What the viewer shows now: its book, the page (path inside the book, empty
/// when none) and whether its window is open.
std::filesystem::path ShownBook();
std::string ShownPage();
bool ViewerOpen();

/// Closes the viewer window and forgets the book.
void CloseHelpViewer();

} // namespace help
