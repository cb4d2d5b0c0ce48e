/*
 * Drives the link installer window as a state machine. Each Step does one stage, sets m_label and
 * chooses the next state. Ok keeps stepping until a step returns false, and that is where the
 * window waits for the next OK press. The scout.ini folder and studio versions 4 and 5 are probed
 * in that order, and a found one leads to a state that writes its link. m_state and the three
 * found flags persist between presses. When nothing was found, the user picks a topographer and a
 * folder, which DoManual checks and writes.
 */
#include "import/links/MakeIniFilesSteps.h"

#include "common/UiServices.h"
#include "import/links/TopographerLinks.h"
#include "import/links/WindowsPaths.h"

#include <QFileInfo>

namespace {

// Line breaks inside the labels.
const QString Crlf = QStringLiteral("\r\n");
const QString Program = QString::fromLatin1(ProgramTitle);

} // namespace

QString MakeIniFilesSteps::StateName(State state)
{
    // Indexed by the enumerator's value, so this order has to follow the declaration of State.
    static const char* const names[] = {"FindKeratron",       "DoKeratron", "FindMedmontStudio4", "DoMedmontStudio4",
                                        "FindMedmontStudio5", "DoMedmontStudio5", "Manual", "TryManual", "DoManual",
                                        "Done"};
    return QString::fromLatin1(names[static_cast<int>(state)]);
}

void MakeIniFilesSteps::Ok(Host& host)
{
    while (Step(host)) {
    }
}

bool MakeIniFilesSteps::Step(Host& host)
{
    switch (m_state) {
    case State::FindKeratron:
        // A find stops here so the user can read the label and confirm with OK; a miss returns
        // true, and Ok goes on to the next probe at once.
        m_keratronFound = FindKeratron(host);
        m_state = m_keratronFound ? State::DoKeratron : State::FindMedmontStudio4;
        return !m_keratronFound;
    case State::DoKeratron:
        WriteKeratron(LocalPath(QStringLiteral("C:\\Keratron")));
        m_state = State::FindMedmontStudio4;
        return false;
    case State::FindMedmontStudio4:
        m_studio4Found = FindStudio(host, 4);
        m_state = m_studio4Found ? State::DoMedmontStudio4 : State::FindMedmontStudio5;
        return !m_studio4Found;
    case State::DoMedmontStudio4:
        WriteMedmont(QStringLiteral("C:\\Program Files\\Medmont\\Medmont Studio 4\\Links"));
        m_state = State::FindMedmontStudio5;
        return false;
    case State::FindMedmontStudio5:
        m_studio5Found = FindStudio(host, 5);
        m_state = m_studio5Found ? State::DoMedmontStudio5 : State::Manual;
        return !m_studio5Found;
    case State::DoMedmontStudio5:
        WriteMedmont(QStringLiteral("C:\\Program Files\\Medmont\\Medmont Studio 5\\Links"));
        m_state = State::Manual;
        return false;
    case State::Manual:
        // After any automatic find the work is done and the window closes; only a run that found
        // nothing goes on to the manual route.
        if (m_keratronFound || m_studio4Found || m_studio5Found) {
            host.HideWindow();
            return false;
        }
        m_label = QStringLiteral("We looked in the default places but could not find any topographers on your "
                                 "system. To manually locate the correct directory please press OK");
        m_state = State::TryManual;
        return false;
    case State::TryManual:
        // The host's choice decides the prompt now and the writer used in DoManual.
        m_topographer = host.ChooseTopographer();
        Prompt(host, m_topographer);
        m_state = State::DoManual;
        return false;
    case State::DoManual:
        // The lists are locked again before writing; a topographer name other than the three
        // writes nothing.
        host.EnableLists(false);
        if (m_topographer == QStringLiteral("Keratron"))
            WriteKeratron(host.ShownFolder());
        else if (m_topographer == QStringLiteral("Medmont Studio 4") ||
                 m_topographer == QStringLiteral("Medmont Studio 5"))
            WriteMedmont(host.ShownFolder());
        m_state = State::Done;
        return false;
    case State::Done:
        host.HideWindow();
        return false;
    }
    return false;
}

bool MakeIniFilesSteps::FindKeratron(Host& host)
{
    // The Windows form goes through LocalPath before the test, as in LocateTopographers.
    const QString folder = LocalPath(QStringLiteral("C:\\Keratron"));
    if (!DirExists(folder))
        return false;
    host.ShowFolder(folder);
    // scout.ini is looked up without regard to case.
    if (QFileInfo(EntryIgnoringCase(folder, QStringLiteral("scout.ini"))).isFile()) {
        m_label = QStringLiteral("You appear to have the Keratron Topographer installed here.") + Crlf + Crlf +
                  QStringLiteral("Press OK to install ") + Program + QStringLiteral(" as an icon inside Keratron");
        return true;
    }
    // A folder without scout.ini counts as a miss: the label is set, but Step moves on to the
    // studio probes, which may replace it.
    m_label = QStringLiteral("You appear to have a Keratron Topographer but we could not find the file scout.ini in "
                             "your Keratron directory") +
              QStringLiteral("Please Contact Customer Services");
    return false;
}

bool MakeIniFilesSteps::FindStudio(Host& host, int version)
{
    // The version fills the folder name, so version 5 tests the "Studio 5" folder.
    const QString studio = LocalPath(QStringLiteral("C:\\Program Files\\Medmont\\Medmont Studio %1").arg(version));
    if (!DirExists(studio))
        return false;
    host.ShowFolder(studio);
    const QString links = EntryIgnoringCase(studio, QStringLiteral("Links"));
    // A studio folder without Links counts as a miss, and the label explains why.
    if (!DirExists(links)) {
        m_label = QStringLiteral("You appear to have a version of Medmont Studio %1").arg(version) +
                  QStringLiteral("which contains no Links subdirectory.") +
                  QStringLiteral("Please contact Customer Services");
        return false;
    }
    host.ShowFolder(links);
    if (version == 4)
        m_label = QStringLiteral("You appear to have the Medmont Topographer installed here.") + Crlf + Crlf +
                  QStringLiteral("Press OK to install ") + Program + QStringLiteral(" as an icon inside Medmont");
    else
        m_label = QStringLiteral("You appear to have the Medmont Topographer (Studio 5) installed here.") + Crlf +
                  Crlf + QStringLiteral("Press OK to install ") + Program +
                  QStringLiteral(" in the Medmont Studio 5 Links Menu");
    return true;
}

void MakeIniFilesSteps::WriteKeratron(const QString& folder)
{
    // Checked again because a manually chosen folder may be any directory.
    if (!QFileInfo(EntryIgnoringCase(LocalPath(folder), QStringLiteral("scout.ini"))).isFile()) {
        m_label = QStringLiteral("The given directory does not contain a scout.ini file. Unsucessful. Press OK to exit");
        return;
    }
    // The result of WriteKeratronLink picks the success or the failure label.
    m_label = WriteKeratronLink(folder) ? QStringLiteral("Successfully installed Keratron Link.") + Crlf + Crlf +
                                              QStringLiteral("Please press OK to continue")
                                        : QStringLiteral("FAILED to install Keratron link");
}

void MakeIniFilesSteps::WriteMedmont(const QString& folder)
{
    // The folder must pass IsLinksFolder before any settings are written.
    if (!IsLinksFolder(folder)) {
        m_label = QStringLiteral("This is not a Links directory. Unsucessful. Press OK to Exit");
        return;
    }
    m_label = WriteLinkSettings(folder, QStringLiteral("Kilbarra"))
                  ? QStringLiteral("Successfully installed Medmont Link.") + Crlf + Crlf +
                        QStringLiteral("Please press OK to exit")
                  : QStringLiteral("FAILED to install Medmont link");
}

void MakeIniFilesSteps::Prompt(Host& host, const QString& topographer)
{
    // The lists are enabled so the user can browse to the folder that DoManual later reads through
    // ShownFolder.
    host.EnableLists(true);
    if (topographer == QStringLiteral("Keratron")) {
        m_label = QStringLiteral("Please locate your Keratron directory and press OK") + Crlf + Crlf +
                  QStringLiteral("This is usually C:\\Keratron");
    } else if (topographer == QStringLiteral("Medmont Studio 4") || topographer == QStringLiteral("Medmont Studio 5")) {
        m_label = QStringLiteral("Please locate the Links subdirectory of your Medmont installation and press OK") +
                  Crlf + Crlf + QStringLiteral("This is usually C:\\Program Files\\Medmont\\Medmont Studio 4\\Links");
    }
}
