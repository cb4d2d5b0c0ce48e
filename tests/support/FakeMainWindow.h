#pragma once

#include "common/MainWindowLink.h"
#include "common/UiServices.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Records the calls lower layers make up to the main window, one text per call
// ("ShowPatient", "ShowPatientFresh", "ShowExam L 2", "GetPatientDetails"); a message of
// ShowExam goes to Ui() as the window's box.
// Constructing one registers it; destroying it unregisters it.
class FakeMainWindow final : public MainWindowLink
{
public:
    FakeMainWindow() { SetMainWindow(this); }
    ~FakeMainWindow() override { SetMainWindow(nullptr); }

    void ShowPatient() override { calls.push_back("ShowPatient"); }
    void ShowPatientFresh() override { calls.push_back("ShowPatientFresh"); }
    void ShowExam(bool isLeftEye, int32_t examNumber, const std::string& message,
                  const std::string& title) override
    {
        calls.push_back(std::string("ShowExam ") + (isLeftEye ? "L " : "R ") + std::to_string(examNumber));
        lastMessage = message;
        lastTitle = title;
        // Shown in a box, as the window does for an exam it can show.
        if (!message.empty() && examNumber > 0)
            Ui().MsgBox(message, title, MsgButtons::OK, MsgIcon::None);
    }
    void GetPatientDetails() override { calls.push_back("GetPatientDetails"); }
    void RefreshShownRecords() override
    {
        calls.push_back("RefreshShownRecords");
        if (const std::function<void()> once = std::exchange(onRefresh, nullptr))
            once();
    }

    std::vector<std::string> calls;
    std::string lastMessage;
    std::string lastTitle;
    // Run once at the next RefreshShownRecords: another program acting in between.
    std::function<void()> onRefresh;
};
