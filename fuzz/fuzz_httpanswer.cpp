// The crash-report server's HTTP answer as it arrives: whole, or cut off anywhere.
#include "fuzzsupport.h"

#include "core/error.h"
#include "crash/singleget.h"

using namespace Lodrex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray received = Fuzz::bytes(data, size);
    for (const bool closed : {false, true}) {
        try {
            const std::optional<HttpAnswer> answer = parseHttpAnswer(received, closed);
            if (closed && !answer)
                Fuzz::fail("a closed connection left the answer waiting");
            if (answer && answer->body.size() > received.size())
                Fuzz::fail("a body larger than what arrived");
        } catch (const LodrexError&) {
            // Not HTTP, or cut short.
        }
    }
    return 0;
}
