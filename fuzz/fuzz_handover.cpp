// What a later start sends to the running player: any bytes after the length word must either
// be refused or give back exactly the arguments that encode to them.
#include "app/SingleInstance.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray body(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QByteArrayList> arguments = SingleInstance::decodeHandOver(body);
    if (arguments && SingleInstance::encodeHandOver(*arguments).mid(4) != body)
        __builtin_trap();
    return 0;
}
