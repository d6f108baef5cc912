#pragma once
// The program's resource texts for tests that need no display: read from the
// string files of the source tree (resources/strings/*.txt), the same texts
// the built language archive holds.

namespace zeltest {

/// Makes the source tree's texts the resource texts while the object lives.
class SourceTexts {
public:
    SourceTexts();
    ~SourceTexts();
    SourceTexts(const SourceTexts&) = delete;
    SourceTexts& operator=(const SourceTexts&) = delete;
};

} // namespace zeltest
