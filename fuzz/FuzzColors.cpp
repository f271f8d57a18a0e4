// The hex colour reader, on any text; what it reads the writer writes back
// to the same colour.
#include "FuzzApplication.h"
#include "FuzzTarget.h"

#include "settings/HexColor.h"

#include <cstdlib>

using namespace tilvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto color = HexColor::fromHex(text);
    if (!color)
        return 0;
    const auto written = HexColor::hexString(*color);
    if (!written || HexColor::fromHex(*written) != color)
        std::abort();
    return 0;
}
