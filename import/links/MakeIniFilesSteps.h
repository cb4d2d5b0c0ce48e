#pragma once

#include <QString>

// The step-by-step link set-up: each "OK" performs the step of the current state and
// writes its text for the window's label. The window supplies the user's choices.
class MakeIniFilesSteps
{
public:
    enum class State { FindKeratron, DoKeratron, FindMedmontStudio4, DoMedmontStudio4, FindMedmontStudio5,
                       DoMedmontStudio5, Manual, TryManual, DoManual, Done };

    // What the steps ask of the window.
    class Host
    {
    public:
        virtual ~Host() = default;
        // frmSelect shown modally; its strTopographer afterwards.
        virtual QString ChooseTopographer() = 0;
        // Points the folder list at a local folder.
        virtual void ShowFolder(const QString& folder) = 0;
        // The folder shown in the folder list.
        virtual QString ShownFolder() const = 0;
        virtual void EnableLists(bool enabled) = 0;
        virtual void HideWindow() = 0;
    };

    static constexpr const char* FirstText = "Please click OK to search for any topographers installed on your system";

    State CurrentState() const { return m_state; }
    const QString& Label() const { return m_label; }
    // The name of a state as the form knows it ("FindKeratron", ...).
    static QString StateName(State state);

    // One press of "OK".
    void Ok(Host& host);

private:
    // Runs one state's step; true when the next state is performed within the same press.
    bool Step(Host& host);
    bool FindKeratron(Host& host);
    bool FindStudio(Host& host, int version);
    void WriteKeratron(const QString& folder);
    void WriteMedmont(const QString& folder);
    void Prompt(Host& host, const QString& topographer);

    State m_state = State::FindKeratron;
    QString m_label = QString::fromLatin1(FirstText);
    QString m_topographer;
    bool m_keratronFound = false;
    bool m_studio4Found = false;
    bool m_studio5Found = false;
};
