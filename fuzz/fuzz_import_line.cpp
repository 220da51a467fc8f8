// Both readers of import lines: any line, of a collector record file or of a
// delimited file, is read without a fault, and what is read holds together:
// a stored row's fields are at most 20 characters where the import cuts
// them, and a row's fee marks exactly its outgoing calls.

#include "common/core/cp1250.h"
#include "fuzz_support.h"
#include "import/core/import_line.h"

#include <cstdlib>

namespace {

void check(const ImportedLine& read)
{
    if (!read.row)
        return;
    const ForgRow& row = *read.row;
    for (const QString* field : {&row.hivoszam, &row.hivottszam, &row.azon1, &row.eszk1, &row.eszk2})
        if (field->size() > 20)
            std::abort();
    if ((row.osszeg == kNotPriced) != (row.irany == QStringLiteral("O")))
        std::abort();
    (void)isCallDate(row.kezdnap);
    (void)isTimeOfDay(row.kezdido);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool silenced = (silenceMessages(), true);
    (void)silenced;
    const QString line = cp1250::decode(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)));
    const LineSource source{QStringLiteral("/imp/D.txt"), QStringLiteral("D.txt"), 1};
    check(parseCollectorLine(line, source));
    check(parseDelimitedLine(line, source));
    return 0;
}
