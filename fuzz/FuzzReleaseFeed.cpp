// The update feed.
#include "FuzzApplication.h"
#include "FuzzTarget.h"

#include "preferences/ReleaseFeed.h"

using namespace tilvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    QString error;
    const auto feed = ReleaseFeed::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), error);
    // Only a feed that parsed has a version, so the comparison is reached with versions read from
    // the input; its result is dropped.
    if (feed)
        (void)ReleaseFeed::compareVersions(feed->version, QVersionNumber(0, 1, 0));
    return 0;
}
