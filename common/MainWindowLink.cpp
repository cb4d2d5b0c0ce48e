/*
 * MainWindow returns the link last passed to SetMainWindow, or a static instance whose operations
 * do nothing while none is set.
 */
#include "common/MainWindowLink.h"

namespace {

class NoMainWindow final : public MainWindowLink
{
public:
    void ShowPatient() override {}
    void ShowPatientFresh() override {}
    void ShowExam(bool, int32_t, const std::string&, const std::string&) override {}
    void GetPatientDetails() override {}
};

NoMainWindow noMainWindow;
MainWindowLink* registered = nullptr;

} // namespace

MainWindowLink& MainWindow()
{
    return registered ? *registered : noMainWindow;
}

// Passing nullptr sends calls back to the do-nothing instance.
void SetMainWindow(MainWindowLink* link)
{
    registered = link;
}
