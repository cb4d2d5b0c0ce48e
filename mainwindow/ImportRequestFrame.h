#pragma once

#include <QByteArray>
#include <QString>

// One request to the running program over its local socket: a 4-byte big-endian length,
// then the topic, a line feed and the command text, in UTF-8. The program answers one byte.

inline constexpr const char* ImportServerName = "CORVIA";
inline constexpr const char* ImportTopic = "Main";
inline constexpr qsizetype MaxImportRequestBytes = 64 * 1024;
inline constexpr char RequestAccepted = 'A';
inline constexpr char RequestRefused = 'R';   // not a request the program takes
inline constexpr char RequestClosing = 'C';   // the program is closing
inline constexpr char RequestQueueFull = 'F'; // too many exams wait to be imported already

QByteArray EncodeImportRequest(const QString& topic, const QString& command);

enum class RequestState { Incomplete, Complete, Refused };

// Takes what has arrived so far; Complete fills topic and command, Refused marks a request
// over MaxImportRequestBytes or not UTF-8.
RequestState DecodeImportRequest(const QByteArray& received, QString& topic, QString& command);

// The folder the socket lives in: $XDG_RUNTIME_DIR when set, else a folder of the user's
// own in the temporary folder, made user-only. Empty when no such folder can be had.
QString ImportServerFolder();
