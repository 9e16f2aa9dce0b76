#pragma once
#include <QString>
#include <sys/types.h>

namespace engine {

// One private engine process: its own profile folder (a copy of a prepared one),
// its own pipe, its own process group. Started directly (no shell, no launcher
// wrapper), it is killed by the kernel if the program that started it dies.
class EngineProcess {
public:
    EngineProcess() = default;
    ~EngineProcess();
    EngineProcess(const EngineProcess &) = delete;
    EngineProcess &operator=(const EngineProcess &) = delete;

    // headless: no window at all (for tools that only produce files).
    void start(bool headless = false); // throws EngineError
    // The nice value the process starts with (before start); 0 by default.
    void setNiceness(int niceness) { m_niceness = niceness; }
    // Gives every thread of a process started at a lower priority the normal one
    // back; false when the system does not allow it.
    bool restorePriority();
    pid_t pid() const { return m_pid; }
    QString pipeName() const { return m_pipe; }
    QString profileDir() const { return m_profile; }
    QString profileUrl() const;
    bool isRunning();
    // Waits up to timeoutMs for the process to end; true when it has ended (reaped).
    bool waitForExit(int timeoutMs);
    // How the reaped process ended ("killed by signal 11 (Segmentation
    // fault)", "exited with status 1"); empty while none has been reaped.
    QString howItEnded() const;
    // The file the process writes its standard output and error to, inside its
    // profile (empty when there is none).
    QString logFile() const;
    // The end of what the process wrote there.
    QString lastMessages(int maxBytes = 4096) const;
    // Notes the sockets the running engine listens on (its pipes, made once it
    // accepts connections), so they go with its profile however it ends.
    void noteSockets();
    // Ends the whole process group at once, reaps it and removes the profile.
    void kill();
    // Removes the private profile folder, and the sockets noted in it, once the
    // process is gone.
    void removeProfile();

    // The folder holding every private profile of this user.
    static QString profileRoot();
    // Removes profile folders whose owning program is no longer running: each
    // folder names its owner (pid and start time) in a file of its own.
    static void removeStaleProfiles();
    // The engine program; the environment variable WORDHOST_ENGINE names another.
    static QString engineBinary();
    // Records this program as the owner of a profile folder.
    static void writeOwner(const QString &folder); // throws EngineError
    // The resolution engines started from now on draw their windows at (96
    // at a scale of 1); 0 leaves it to the engine. Any thread.
    static void setScreenDpi(int dpi);
    static int screenDpi();

private:
    void spawn(bool headless);
    pid_t m_pid = -1;
    int m_endStatus = -1; // waitpid's status of the process reaped last
    int m_niceness = 0;
    QString m_pipe;
    QString m_profile;
};

} // namespace engine
