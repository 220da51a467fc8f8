/*
 * Builds what one run needs: the constructor reads the main INI file and its base directory,
 * records at most one opening notice about them and creates the data module from both. The
 * parameter stores come later, each built from its definition and the base directory and dropped
 * again when Init refuses, so its getter then returns null.
 */
#include "app/core/teloran_context.h"

#include "app/core/connection_settings.h"
#include "app/core/startup.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

TeloranContext::TeloranContext(const QString& mainIniFileName, QString executableFolder)
    : m_mainIni(mainIniFileName, IniFile::Encoding::Utf8Accepted),
      m_executableFolder(std::move(executableFolder))
{
    // A directory of that name counts as not found.
    m_mainIniFound = QFileInfo(mainIniFileName).isFile();
    m_baseDirectory = readBaseDirectory(m_mainIni);
    // A file that is not there is told as such, not as its missing entries.
    if (!m_mainIniFound)
        m_openingNotices.append({u"Nem található a program INI-fájlja:;"_s + mainIniFileName, u'H'});
    else if (m_baseDirectory.isEmpty())
        m_openingNotices.append({u"Hiányzó INI bejegyzés: MAIN / BaseDirectory"_s, u'H'});
    m_dm = std::make_unique<Tdm1>(m_mainIni, m_baseDirectory);
}

// Members go in reverse order of declaration: the stores first, then the data module, then the INI
// file it was built from.
TeloranContext::~TeloranContext() = default;

bool TeloranContext::setUpCegParameterek(const MessageSink& report)
{
    const ParameterDefinition definition = cegParameterDefinition(m_executableFolder);
    m_ceg = std::make_unique<ParameterStore>(report);
    if (!m_ceg->Init(definition.caption, cegIniFileName(m_baseDirectory), definition.pages,
                     definition.items)) {
        m_ceg.reset();
        report({u"Fájl hozzáférési hiba: Ceg.ini"_s, u'H'});
        return false;
    }
    return true;
}

bool TeloranContext::setUpUsrParameterek(const MessageSink& report)
{
    const ParameterDefinition definition = usrParameterDefinition();
    m_usr = std::make_unique<ParameterStore>(report);
    // Needs setCurrentUser first: the file name comes from that identifier.
    if (!m_usr->Init(definition.caption, usrIniFileName(m_baseDirectory, m_currentUser), definition.pages,
                     definition.items)) {
        m_usr.reset();
        // The message names the identifier (USR001.ini), not the file.
        report({u"Fájl hozzáférési hiba: "_s + m_currentUser + u".ini"_s, u'H'});
        return false;
    }
    return true;
}

void TeloranContext::releaseParameterStores()
{
    m_ceg.reset();
    m_usr.reset();
    m_dij.reset();
}
