// Settings files as anybody may have edited them: the INI reader with every
// read the programs make (the collector's layout, port and start-up checks
// among them), and a write that must read back as written.

#include "collector/core/kalvix_settings.h"
#include "collector/core/layout.h"
#include "collector/core/serial_settings.h"
#include "common/core/ini_file.h"
#include "fuzz_support.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool silenced = (silenceMessages(), true);
    (void)silenced;
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Kalvix.ini"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    IniFile ini(path);
    const IniFile::Snapshot snapshot = ini.snapshot();
    for (const QString& section : {kSectionOther, kSectionLayout, kSectionPort, kSectionAdmin}) {
        for (const QString& key : ini.readSection(section)) {
            if (snapshot.readString(section, key) != ini.readString(section, key))
                std::abort(); // a snapshot reads as the file does
            (void)ini.readInteger(section, key, 0);
        }
    }
    (void)readLayoutChecked(ini);
    (void)loadPortSettings(ini);
    (void)unattendedSettingsProblem(ini);

    // A plain value written into whatever the file holds reads back as written.
    const QString value = QStringLiteral("v") + QString::number(size);
    if (!ini.writeString(QStringLiteral("FUZZ"), QStringLiteral("Key"), value))
        return 0;
    if (ini.readString(QStringLiteral("fuzz"), QStringLiteral("KEY")) != value)
        std::abort();
    (void)ini.deleteKey(kSectionOther, kKeyKind);
    (void)ini.eraseSection(kSectionLayout);
    return 0;
}
