// The exchange document of a package, read whole as the package import reads it.
#include "FuzzInput.h"

#include "exchange/ExchangeXml.h"

#include <pugixml.hpp>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    pugi::xml_document doc;
    std::vector<ExchangeExam> exams;
    ReadExchangeDocument(doc, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), exams);
    return 0;
}
