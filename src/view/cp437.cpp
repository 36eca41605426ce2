// cp437.cpp -- the printer's standard character table (code page 437) for
// the bytes 128 to 255, the table the formatter reads UTF-8 text into.
#include "platform/cp437.h"
#include "view/view.h"

namespace tavix::view {

char32_t cp437(unsigned char byte) {
  return byte < 128 ? static_cast<char32_t>(byte) : ::cp437::UPPER_HALF[byte - 128];
}

}  // namespace tavix::view
