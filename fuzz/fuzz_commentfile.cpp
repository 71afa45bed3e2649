// The bytes of a comment file as the file set reads them: UTF-8, or UTF-16 after a byte-order mark.
#include "fuzzsupport.h"

#include "files/filehelpers.h"

using namespace Lodrex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = Lodrex::DecodeText(Fuzz::bytes(data, size));
    // A comment is saved as UTF-8 without a mark and must read back unchanged, unless it begins with
    // the character that a reader takes for a mark, or holds half a surrogate pair from a damaged
    // UTF-16 file, which UTF-8 cannot hold.
    if (text.isValidUtf16() && !text.startsWith(QChar(0xFEFF)) && Lodrex::DecodeText(text.toUtf8()) != text)
        Fuzz::fail("a saved comment reads back changed");
    return 0;
}
