#pragma once

#include "core/broker/BrokerReport.h"

#include <QByteArray>

class TextTable;

// The report for scripts: verdicts and message codes that never change with the language, and
// each message also in words.
namespace BrokerReportJson {
QString stepCode(BrokerStep step);
QString verdictCode(BrokerVerdict verdict);
QByteArray toJson(const BrokerReport &report, const TextTable &texts);
}
