#include "database/TreeNodeClick.h"

#include "database/PatientTree.h"

bool ShowNodeItem(PatientTree&, std::string&) { return true; }
void SetNodeExamAnalyser(std::function<void(ExamRecord&)>) {}
