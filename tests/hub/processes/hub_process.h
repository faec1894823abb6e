#pragma once
// Runs hub_child next to the test binary and stops or kills it.

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

namespace qv::test {

class HubProcess {
public:
    HubProcess(QString folder, QString address, quint16 port)
        : m_folder(std::move(folder)), m_address(std::move(address)), m_port(port)
    {
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    ~HubProcess() { kill(); }

    // True once the child listens.
    bool start()
    {
        m_process.start(QCoreApplication::applicationDirPath() + QStringLiteral("/hub_child"),
                        {m_folder, m_address, QString::number(m_port)});
        if (!m_process.waitForStarted(10000))
            return false;
        QByteArray out;
        QElapsedTimer t;
        t.start();
        while (!out.contains("READY") && t.elapsed() < 20000 && m_process.state() == QProcess::Running) {
            m_process.waitForReadyRead(200);
            out += m_process.readAllStandardOutput();
        }
        return out.contains("READY");
    }
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(10000);
    }

private:
    QString m_folder, m_address;
    quint16 m_port;
    QProcess m_process;
};

}  // namespace qv::test
