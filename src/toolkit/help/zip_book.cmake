# Packs a laid-out help book into one zip file: cmake -DOUT=<book> -P zip_book.cmake,
# run in the book's folder, whose files.txt lists the members.
file(READ files.txt ZEL_HELP_FILES)
file(REMOVE ${OUT})
file(ARCHIVE_CREATE OUTPUT ${OUT} PATHS ${ZEL_HELP_FILES} FORMAT zip)
