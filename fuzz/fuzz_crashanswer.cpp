// The crash-report server's answer: a Success text for the user, or an error.
#include "fuzzsupport.h"

#include "crash/bugzscoutreport.h"
#include "core/error.h"

using namespace Lodrex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        // An element's text lies on one line.
        if (BugzScoutReport::ParseResult(QString::fromUtf8(Fuzz::bytes(data, size))).contains(u'\n'))
            Fuzz::fail("a Success text over two lines");
    } catch (const LodrexError&) {
        // The server's Error text, or an answer that cannot be read.
    }
    return 0;
}
