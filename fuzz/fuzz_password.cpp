// The password codes of both variants: any stored value decodes without a
// fault, and every text that fits (up to 15 characters in 60) comes back.

#include "common/core/cp1250.h"
#include "common/core/password.h"
#include "fuzz_support.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool silenced = (silenceMessages(), true);
    (void)silenced;
    const QString value =
        cp1250::decode(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    (void)DecodeTextA(value);
    (void)DecodeTextB(value);

    const QString text = value.left(15);
    if (DecodeTextA(EncodeTextA(text, 60)) != text)
        std::abort();
    if (DecodeTextB(EncodeTextB(text, 60)) != text)
        std::abort();
    return 0;
}
