#pragma once

#include "common/Date.h"
#include "common/ExamRecord.h"
#include "common/FixedText.h"
#include "common/LensRecord.h"
#include "common/OneBasedArray.h"

#include <cstdint>
#include <string>

// The order to print: written by the order dialog, read by the order page. An eye not
// chosen keeps what an earlier order of the run left; nothing of it is printed.
struct OrderSelectionRecord
{
    bool RightChosen = false;
    bool LeftChosen = false;
    ExamRecord RightExam;           // Spare1 and Spare2 carry the keratometry texts to print
    ExamRecord LeftExam;
    LensRecord RightLens;           // engrave holds the engraving to print
    LensRecord LeftLens;
    std::string OrderNotes;
    bool SolutionsChosen = false;
    OneBasedArray<std::string, 3> SolutionChoice;
    OneBasedArray<int32_t, 3> SolutionQuantity; // 0 = slot not ordered
};

// What an order says about one eye. Lengths mm, powers D, axis degrees.
struct OrderEyeSummary
{
    bool Ordered = false;
    std::string Instrument;
    double RxSphere = 0;
    double RxCylinder = 0;
    double RxAxis = 0;
    double RxBVD = 0;
    Date ExamDate;
    double K1 = 0;
    double K2 = 0;
    double BOZR = 0;
    double BOZRSteep = 0;
    double BOZD = 0;
    double TotalDiameter = 0;
    FixedText<50> Material;
    FixedText<25> Tint;
    FixedText<50> Design;
    double AEL = 0;
    double BackVertexPower = 0;
    double CentreThickness = 0;
    FixedText<10> Engraving;
};

// One order as the order log keeps it.
struct OrderLogRecord
{
    Date OrderDate;                 // the day only
    bool Emailed = false;
    std::string LastName;
    std::string FirstName;
    OrderEyeSummary RightEye;
    OrderEyeSummary LeftEye;
    std::string Notes;
};

extern OrderSelectionRecord OrderSelection; // the one order to print
extern OrderLogRecord OrderRecord;          // the order last printed
extern std::string AttachmentPath;          // the one file the e-mail window sends

// Back to the start-of-run values (tests call it between cases).
void ResetOrderState();
