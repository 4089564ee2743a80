/*
 * Registers a program with launchd so that it runs at load and then every 900 seconds. install()
 * writes the property list, unloads any job with the same label, bootstraps the new file and asks
 * launchd to print the job. remove() unloads first and deletes the file afterwards. The label
 * names both the file and the service target, so removal needs the same label as installation.
 */
#include "PelmCore/evidence/LaunchAgentJob.h"

#include "PelmCore/evidence/EvidenceLog.h"
#include "PelmCore/evidence/JobFiles.h"

#include <QXmlStreamWriter>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace PelmCore {

LaunchAgentJob::LaunchAgentJob(QString label, QString home, QString launchctl, EvidenceCommand runner)
    : m_label(std::move(label))
    , m_home(std::move(home))
    , m_launchctl(std::move(launchctl))
    , m_runner(std::move(runner))
{}

QString LaunchAgentJob::plist() const
{
    return m_home + u"/Library/LaunchAgents/"_s + m_label + u".plist"_s;
}

// User id 501 gives "gui/501". bootstrap takes this domain, while bootout and print take the
// service target built from it.
QString LaunchAgentJob::domainTarget() const
{
    return u"gui/"_s + QString::number(::getuid());
}

QString LaunchAgentJob::serviceTarget() const
{
    return domainTarget() + u'/' + m_label;
}

QByteArray LaunchAgentJob::propertyList(const QString &executable) const
{
    QByteArray data;
    QXmlStreamWriter xml(&data);
    xml.setAutoFormatting(true);
    // A negative indent means tabs, here one per level.
    xml.setAutoFormattingIndent(-1);
    xml.writeStartDocument();
    xml.writeDTD(u"<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                 u"\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">"_s);
    xml.writeStartElement(u"plist"_s);
    xml.writeAttribute(u"version"_s, u"1.0"_s);
    xml.writeStartElement(u"dict"_s);
    // A plist dict pairs a key with the element right after it, so the two are written together.
    const auto string = [&xml](const QString &key, const QString &value) {
        xml.writeTextElement(u"key"_s, key);
        xml.writeTextElement(u"string"_s, value);
    };
    // Keys in sorted order, as the system's serialiser writes them.
    string(u"Label"_s, m_label);
    string(u"ProcessType"_s, u"Background"_s);
    xml.writeTextElement(u"key"_s, u"ProgramArguments"_s);
    xml.writeStartElement(u"array"_s);
    // Program and flag are separate array elements, so a space in the path needs no quoting.
    xml.writeTextElement(u"string"_s, executable);
    xml.writeTextElement(u"string"_s, u"--collect-contributions"_s);
    xml.writeEndElement();
    xml.writeTextElement(u"key"_s, u"RunAtLoad"_s);
    xml.writeEmptyElement(u"true"_s);
    string(u"StandardErrorPath"_s, u"/dev/null"_s);
    string(u"StandardOutPath"_s, u"/dev/null"_s);
    xml.writeTextElement(u"key"_s, u"StartInterval"_s);
    xml.writeTextElement(u"integer"_s, u"900"_s);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return data;
}

Result<void, PelmDataError> LaunchAgentJob::install(const QString &executable) const
{
    // The file goes first because bootstrap reads it from disk; if the write fails, a job already
    // loaded is left alone.
    if (const auto written = JobFiles::write(plist(), propertyList(executable)); !written)
        return written.error();
    // Nothing loaded yet is as good as unloaded.
    if (!m_runner.run(m_launchctl, {u"bootout"_s, serviceTarget()}, std::nullopt))
        qCDebug(evidenceLog) << "launchctl bootout failed before install; the job was not loaded";
    // launchd refuses to bootstrap a label that is still loaded, hence the bootout before this.
    if (const auto bootstrap =
            m_runner.run(m_launchctl, {u"bootstrap"_s, domainTarget(), plist()}, std::nullopt);
        !bootstrap)
        return bootstrap.error();
    if (const auto print = m_runner.run(m_launchctl, {u"print"_s, serviceTarget()}, std::nullopt); !print)
        return print.error();
    return {};
}

Result<void, PelmDataError> LaunchAgentJob::remove() const
{
    // A job not loaded is as good as unloaded.
    if (!m_runner.run(m_launchctl, {u"bootout"_s, serviceTarget()}, std::nullopt))
        qCDebug(evidenceLog) << "launchctl bootout failed before removal; the job was not loaded";
    // An absent file counts as removed, so a removal can be repeated.
    return JobFiles::remove(plist());
}

} // namespace PelmCore
