/*
 * Converts parameter values to and from their written form by tag, using each definition's kind to
 * choose between "1"/"0", a decimal index or the raw text. applyChanges feeds "tag=value" strings
 * through setEncodedValue in order. everyValueChanged fills a set kind by kind and then overrides
 * a few tags with awkward texts and an out-of-range index.
 */
#include "ParamsTestSupport.h"

using namespace Qt::StringLiterals;

QString encodedValue(const ParameterSet &values, const QString &tag)
{
    // The position indexes both the definitions list and the value slots.
    const int at = ParameterSet::position(tag);
    switch (ParameterSet::definitions().at(at).kind) {
    case ParameterKind::Flag:
        return values.flagAt(at) ? u"1"_s : u"0"_s;
    case ParameterKind::IndexChoice:
        return QString::number(values.indexAt(at));
    default:
        return values.textAt(at);
    }
}

void setEncodedValue(ParameterSet &values, const QString &tag, const QString &encoded)
{
    const int at = ParameterSet::position(tag);
    switch (ParameterSet::definitions().at(at).kind) {
    case ParameterKind::Flag:
        // Any written form other than exactly "1" reads as false.
        values.setFlagAt(at, encoded == u"1");
        break;
    case ParameterKind::IndexChoice:
        // A non-numeric text reads as index 0.
        values.setIndexAt(at, encoded.toInt());
        break;
    default:
        values.setTextAt(at, encoded);
        break;
    }
}

void applyChanges(ParameterSet &values, const QStringList &changes)
{
    for (const QString &change : changes) {
        // Splits at the first '=', so a value may itself contain '=': "A=b=c" sets A to "b=c".
        const qsizetype equals = change.indexOf(u'=');
        setEncodedValue(values, change.left(equals), change.mid(equals + 1));
    }
}

ParameterSet everyValueChanged()
{
    ParameterSet values;
    const QList<ParameterDefinition> &definitions = ParameterSet::definitions();
    for (int at = 0; at < definitions.size(); ++at) {
        const ParameterDefinition &definition = definitions.at(at);
        switch (definition.kind) {
        case ParameterKind::Text:
            values.setTextAt(at, u"  "_s + definition.tag + u" <&>\"' \u00e8\u00a0 "_s);
            break;
        case ParameterKind::Flag:
            values.setFlagAt(at, true);
            break;
        case ParameterKind::IndexChoice:
            // Picks the last item unless that is the default, then item 0: with 4 items and
            // default 3 it sets 0; with default 1 it sets 3.
            values.setIndexAt(
                at, definition.itemCount() - 1 == definition.defaultIndex ? 0 : definition.itemCount() - 1);
            break;
        case ParameterKind::TextChoice:
            values.setTextAt(at, u"PAP or CHAP"_s);
            break;
        }
    }
    // These overrides come after the loop so that they replace the generic text the loop gave
    // these tags.
    values.setTextAt(ParameterSet::position(u"MQTT_Password"), u"line 1\r\nline 2\nline 3\rline 4\r\n"_s);
    values.setTextAt(ParameterSet::position(u"TLS_Server_Auth_Certificate"),
        u"-----BEGIN CERTIFICATE-----\r\nMIIB\r\n-----END CERTIFICATE-----\r\n"_s);
    values.setTextAt(ParameterSet::position(u"TLS_Client_Auth_Key"), u"\tkey\r\n\r\n  "_s);
    // -1 lies outside any item range 0..n-1.
    values.setIndexAt(ParameterSet::position(u"SERIAL_BAUDRATE"), -1);
    return values;
}

