// The layouts resource.
#include "FuzzApplication.h"
#include "FuzzTarget.h"

#include "engine/LayoutsModel.h"

using namespace tilvane;

// The decoded layouts and the error text are dropped: an input fails only by crashing the reader
// or tripping a sanitizer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::ensureApplication();
    QString error;
    (void)LayoutsModel::fromJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), &error);
    return 0;
}
