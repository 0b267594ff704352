/*
 * Reads a PostgreSQL address with libpq's own parser and keeps its parts, and separately takes the
 * password out of an address's text. The constructor copies each parsed option that has a value
 * into a named field, or into the option list for any other keyword, in libpq's order. When libpq
 * refuses the address, the constructor keeps libpq's message and the object stays invalid.
 * withoutPassword works on the raw text with no libpq call: it splits off scheme and authority and
 * removes the password forms found there and in the query.
 */
#include "platform/database/serveraddress.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QUrl>

#include <libpq-fe.h>

ServerAddress::ServerAddress(const QString& address)
{
    char* error = nullptr;
    // PQconninfoParse takes both the URI and the keyword=value form; it returns null on refusal
    // and may set error to a message that must be freed with PQfreemem.
    PQconninfoOption* parsed = PQconninfoParse(address.toUtf8().constData(), &error);
    if (!parsed) {
        m_error = error ? QString::fromUtf8(error).trimmed() : QStringLiteral("out of memory");
        PQfreemem(error);
        return;
    }
    m_valid = true;
    // The option array ends at an entry whose keyword is null; options the address did not set
    // have no val and are skipped.
    for (const PQconninfoOption* option = parsed; option->keyword; ++option) {
        if (!option->val)
            continue;
        const QString keyword = QString::fromLatin1(option->keyword);
        const QString value = QString::fromUtf8(option->val);
        if (keyword == u"host")
            m_host = value;
        else if (keyword == u"port")
            m_port = value;
        else if (keyword == u"user")
            m_user = value;
        else if (keyword == u"password")
            m_password = value;
        else if (keyword == u"dbname")
            m_databaseName = value;
        else
            m_options.append({keyword, value});
    }
    PQconninfoFree(parsed);
}

QString ServerAddress::withoutPassword(const QString& address)
{
    // scheme://[user[:password]@]hosts[/dbname][?options]
    static const QRegularExpression form(QStringLiteral(R"(^([A-Za-z]+://)([^/?#]*)(.*)$)"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch m = form.match(address);
    // Text without a scheme, such as a keyword=value string, comes back unchanged.
    if (!m.hasMatch())
        return address;
    QString authority = m.captured(2);
    // The user part ends at the last "@" of the authority; its password follows the first ":".
    if (const qsizetype at = authority.lastIndexOf(u'@'); at >= 0) {
        const qsizetype colon = authority.left(at).indexOf(u':');
        if (colon >= 0)
            authority.remove(colon, at - colon);
    }
    QString rest = m.captured(3);
    if (const qsizetype question = rest.indexOf(u'?'); question >= 0) {
        QStringList kept;
        for (const QString& item : rest.mid(question + 1).split(u'&')) {
            // The library decodes option names too: p%61ssword is a password as well.
            const QString name = QUrl::fromPercentEncoding(item.section(u'=', 0, 0).toUtf8());
            if (name != u"password")
                kept << item;
        }
        rest = rest.left(question);
        if (!kept.isEmpty())
            rest += u'?' + kept.join(u'&');
    }
    return m.captured(1) + authority + rest;
}
