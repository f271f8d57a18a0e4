// The three theme libraries: decoded, their dates shown, and a library that
// decodes written back and read again to the same records.
#include "FuzzApplication.h"
#include "FuzzTarget.h"

#include "appearance/AbbreviatedDate.h"
#include "appearance/MoveResizeTheme.h"
#include "appearance/SwitcherTheme.h"
#include "appearance/Theme.h"
#include "appearance/ThemeLibrary.h"

#include <cstdlib>

using namespace tilvane;

namespace {

template <typename Record> void roundTrip(const QByteArray &bytes)
{
    QString error;
    const auto records = ThemeLibrary<Record>::decode(bytes, &error);
    if (!records)
        return;
    for (const Record &record : *records) {
        (void)AbbreviatedDate::createdText(record.createdAt);
        (void)AbbreviatedDate::createdText(record.updatedAt);
    }
    const auto encoded = ThemeLibrary<Record>::encode(*records, &error);
    if (!encoded)
        return; // a number that is not finite
    const auto again = ThemeLibrary<Record>::decode(*encoded, &error);
    if (!again || *again != *records)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    roundTrip<Theme>(bytes);
    roundTrip<SwitcherTheme>(bytes);
    roundTrip<MoveResizeTheme>(bytes);
    return 0;
}
