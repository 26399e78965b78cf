#pragma once

#include "core/broker/BrokerReport.h"

#include <QString>
#include <QStringList>

class TextTable;

// The report in words of the text table: for the dialog's list, for copying, and for the
// command line.
namespace BrokerReportText {
QString stepName(BrokerStep step, const TextTable &texts);
QString verdictWord(BrokerVerdict verdict, const TextTable &texts);
QString argument(const BrokerArgument &argument, const TextTable &texts);
QString message(BrokerMessage message, const QStringList &arguments, const TextTable &texts);
QString finding(const BrokerFinding &finding, const TextTable &texts);
// The lines above the steps: what was checked, with which client id, from where.
QStringList heading(const BrokerReport &report, const TextTable &texts);
// The lines below the steps: a cancel or a time-out, then the result.
QStringList ending(const BrokerReport &report, const TextTable &texts);
// The whole report as plain text, one step per numbered line and its findings indented below.
QString render(const BrokerReport &report, const TextTable &texts);
}
