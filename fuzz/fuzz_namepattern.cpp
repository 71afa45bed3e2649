// Bulk-rename patterns: cut into components, then each component's share of two pictures' names.
#include "fuzzsupport.h"

#include "core/error.h"
#include "files/exif.h"
#include "rename/patternparser.h"

#include <QDateTime>

using namespace Lodrex;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::scratchFolder(); // <auto> reads the settings store: keep it away from the user's
    Lodrex::ParsedPattern parsed = Lodrex::ParseNewname(QString::fromUtf8(Fuzz::bytes(data, size)));
    if (!parsed.result) {
        if (parsed.messages.isEmpty())
            Fuzz::fail("a refused pattern without a message");
        return 0;
    }
    if (!parsed.messages.isEmpty())
        Fuzz::fail("an accepted pattern with a message");
    const QDateTime taken(QDate(2004, 2, 29), QTime(23, 59, 58));
    try {
        for (int picture = 0; picture < 2; ++picture)
            for (Lodrex::NameComponent& component : parsed.Patterns)
                component.NextComponent(QStringLiteral("IMG_0042 (3).jpg"),
                                        picture ? taken : Lodrex::emptyDate());
    } catch (const ApplicationException&) {
        // A number run past its range is refused.
    }
    return 0;
}
