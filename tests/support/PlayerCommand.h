#pragma once

#include <QByteArray>
#include <QProcess>
#include <QStringList>

// The command-line tests' way to run the built player (TEVORO_PLAYER_PATH) with some options
// and no window, and read what it printed. A run that does not end within 30 s, or crashes,
// gives exit code -1.
struct PlayerCommandResult
{
    int exitCode = -1;
    QByteArray out;
    QByteArray errors;
};

inline PlayerCommandResult runPlayerCommand(const QString &program, const QStringList &arguments)
{
    QProcess player;
    player.start(program, arguments);
    PlayerCommandResult result;
    if (!player.waitForFinished(30000) || player.exitStatus() != QProcess::NormalExit)
        return result;
    result.exitCode = player.exitCode();
    result.out = player.readAllStandardOutput();
    result.errors = player.readAllStandardError();
    return result;
}
