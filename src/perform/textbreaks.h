#pragma once

#include <string>

// The text as the text box holds it, and so as Go! plays it: every line break (CR LF, a lone
// CR or LF, Unicode's line and paragraph separators) one CR LF.
std::u16string astextboxholds(const std::u16string& text);
