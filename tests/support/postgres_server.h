// SPDX-License-Identifier: MIT
// A throwaway PostgreSQL 15 server for the tests of the production line's
// database: a folder of its own under /tmp, listening on 127.0.0.1 only at a
// free port, checking passwords for real (scram-sha-256), with a database
// `factory` owned by the superuser `owner`. A test may kill it as a power cut
// would and start it again on the same port. Clients find their passwords in
// the server's own password file, never in the test's environment.
//
//   PostgresServer server;
//   server.Sql("CREATE ROLE bench1 LOGIN PASSWORD 'right'");
//   server.AddPassword("bench1", "right");
//   RunCommand(server.ClientCommandPrefix() + companion + " --database '" +
//              server.Conninfo("bench1") + "' ...");
#pragma once

#include <arpa/inet.h>
#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/exec_arguments.h"
#include "support/whole_file.h"

extern char** environ;

class PostgresServer {
 public:
  static constexpr char kOwner[] = "owner";
  static constexpr char kOwnerPassword[] = "owner-secret";
  static constexpr char kDatabase[] = "factory";
  static constexpr char kBinaries[] = "/usr/lib/postgresql/15/bin/";
  // How long the server's start, or its processes' end, may take: far beyond
  // need, only so that a server that hangs fails the test.
  static constexpr std::chrono::seconds kPatience{60};

  // Makes the folder, the cluster and the database, and starts the server;
  // std::runtime_error, with what the tools or the server's log said, when
  // any of it fails.
  // `synced`: each commit on the disk before it is answered, as a deployed
  // server has it (for measurements); tests skip the flushes.
  explicit PostgresServer(bool synced = false) : synced_(synced) {
    char pattern[] = "/tmp/lumovar710-pg-XXXXXX";
    if (!mkdtemp(pattern)) throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    try {
      Create();
    } catch (...) {
      Shutdown();
      throw;
    }
  }

  // Stops the server at once (a test's data is thrown away anyway) and
  // removes the folder; whatever fails, nothing is thrown.
  ~PostgresServer() { Shutdown(); }

  PostgresServer(const PostgresServer&) = delete;
  PostgresServer& operator=(const PostgresServer&) = delete;

  int Port() const { return port_; }
  const std::string& Folder() const { return folder_; }
  std::string DataFolder() const { return folder_ + "/data"; }
  // The libpq password file that clients started with ClientSettings() or
  // ClientCommandPrefix() read: 0600 and the test's own user's, as libpq
  // requires. It holds the owner's line from the start.
  std::string PasswordFile() const { return folder_ + "/pgpass"; }
  // The libpq service file those clients read: none, unless a test writes
  // one there.
  std::string ServiceFile() const { return folder_ + "/pg_service.conf"; }

  // Appends the password line of `role` for this server, any database.
  // libpq takes the first line that matches, so a role's first line counts.
  void AddPassword(const std::string& role, const std::string& password) {
    const std::string line = "127.0.0.1:" + std::to_string(port_) +
                             ":*:" + PasswordField(role) + ":" +
                             PasswordField(password) + "\n";
    const int fd = open(PasswordFile().c_str(),
                        O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot open " + PasswordFile());
    const bool written =
        write(fd, line.data(), line.size()) == ssize_t(line.size());
    close(fd);
    if (!written) throw std::runtime_error("cannot write " + PasswordFile());
  }

  // A libpq connection string: "host=127.0.0.1 port=N user=ROLE dbname=DB".
  std::string Conninfo(const std::string& role,
                       const std::string& database = kDatabase) const {
    // The server has no TLS unless a test gives it some.
    return "host=127.0.0.1 port=" + std::to_string(port_) + " user=" + role +
           " dbname=" + database + " sslmode=disable";
  }

  // Writes `text` as the file `name` in the data folder, the server's own
  // with `mode` (a TLS key must be the server user's and 0600).
  void PutServerFile(const std::string& name, const std::string& text,
                     mode_t mode) const {
    const std::string path = DataFolder() + "/" + name;
    WriteWholeFile(path, text);
    if (chmod(path.c_str(), mode) != 0 ||
        (server_uid_ != uid_t(-1) &&
         chown(path.c_str(), server_uid_, server_gid_) != 0)) {
      throw std::runtime_error("cannot hand " + path + " to the server");
    }
  }

  // Runs `statement` (one or more, ';' between them) as the owner through
  // psql; its output unaligned, tuples only, a row a line, without the last
  // newline. std::runtime_error with psql's messages when it fails.
  std::string Sql(const std::string& statement,
                  const std::string& database = kDatabase) const {
    const Finished run =
        Run({std::string(kBinaries) + "psql", "-X", "-v", "ON_ERROR_STOP=1",
             "-At", "-d", Conninfo(kOwner, database), "-c", statement},
            false);
    if (run.status != 0) {
      throw std::runtime_error("psql failed on \"" + statement +
                               "\": " + run.err);
    }
    std::string out = run.out;
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  // The running postmaster's pid, from postmaster.pid; -1 when there is none.
  pid_t PostmasterPid() const {
    if (!running_) return -1;
    const std::string text = ReadWholeFile(DataFolder() + "/postmaster.pid");
    const pid_t pid = std::atoi(text.c_str());
    return pid > 0 ? pid : -1;
  }

  // SIGKILL to the postmaster, as a power cut leaves it; returns once it and
  // every backend it left are gone, so clients see a server that is down.
  void Kill() {
    const pid_t postmaster = PostmasterPid();
    if (postmaster < 0) throw std::logic_error("the server is not running");
    // Only the server's own, never a process that took its pid since.
    const std::vector<pid_t> processes = ProcessesInDataFolder();
    if (std::find(processes.begin(), processes.end(), postmaster) ==
        processes.end()) {
      throw std::runtime_error("the postmaster is gone already");
    }
    kill(postmaster, SIGKILL);
    running_ = false;
    if (!WaitForNoProcesses()) {
      throw std::runtime_error("the server's processes outlived its kill");
    }
  }

  // Starts the server again on the same port, after Kill(): PostgreSQL
  // recovers what was committed from its log.
  void Start() {
    if (running_) throw std::logic_error("the server is already running");
    if (!WaitForNoProcesses()) {
      throw std::runtime_error("the server's old processes are still there");
    }
    // The killed postmaster's pid may still name its zombie where nothing
    // reaps orphans, and the server refuses a lock file whose pid answers.
    std::error_code ignored;
    std::filesystem::remove(DataFolder() + "/postmaster.pid", ignored);
    std::filesystem::remove(
        folder_ + "/.s.PGSQL." + std::to_string(port_) + ".lock", ignored);
    if (!TryStart()) {
      throw std::runtime_error("the server did not start again:\n" + Log());
    }
  }

  // "NAME=value" settings for a client's process (BackgroundProcess takes
  // them): this server's password and service files.
  std::vector<std::string> ClientSettings() const {
    return {"PGPASSFILE=" + PasswordFile(), "PGSERVICEFILE=" + ServiceFile()};
  }

  // Put before a program in a shell command line (RunCommand): the client
  // runs with ClientSettings() and without any other PG* variable of the
  // test's environment (a PGPASSWORD there would beat the password file).
  std::string ClientCommandPrefix() const {
    std::string prefix = "env";
    for (const std::string& name : PgVariables()) prefix += " -u " + name;
    for (const std::string& setting : ClientSettings()) {
      prefix += " '" + setting + "'";
    }
    return prefix + " ";
  }

 private:
  struct Finished {
    int status;  // the exit status; -1 when the program did not exit
    std::string out;
    std::string err;
  };

  void Create() {
    if (geteuid() == 0) {
      // initdb and the server refuse root.
      const passwd* user = getpwnam("postgres");
      if (!user) user = getpwnam("nobody");
      if (!user) throw std::runtime_error("no user to run the server as");
      server_uid_ = user->pw_uid;
      server_gid_ = user->pw_gid;
      if (chown(folder_.c_str(), server_uid_, server_gid_) != 0) {
        throw std::runtime_error("cannot hand " + folder_ + " to the server");
      }
    }
    const std::string password_file = folder_ + "/owner-password";
    WriteWholeFile(password_file, std::string(kOwnerPassword) + "\n");
    if (server_uid_ != uid_t(-1) &&
        chown(password_file.c_str(), server_uid_, server_gid_) != 0) {
      throw std::runtime_error("cannot hand " + password_file + " to initdb");
    }
    const Finished initdb =
        Run({std::string(kBinaries) + "initdb", "-D", DataFolder(), "-U",
             kOwner, "-A", "scram-sha-256", "--pwfile=" + password_file, "-E",
             "UTF8", "--no-locale", "--no-sync", "--no-instructions"},
            true);
    std::filesystem::remove(password_file);
    if (initdb.status != 0) {
      throw std::runtime_error("initdb failed: " + initdb.out + initdb.err);
    }
    std::ofstream(DataFolder() + "/postgresql.conf", std::ios::app)
        << "listen_addresses = '127.0.0.1'\n"
        << "unix_socket_directories = '" << folder_ << "'\n"
        << "fsync = " << (synced_ ? "on" : "off") << "\n";
    const int fd = open(PasswordFile().c_str(),
                        O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) throw std::runtime_error("cannot create " + PasswordFile());
    close(fd);
    // The port is free when picked, but another process may take it before
    // the server binds it.
    bool started = false;
    for (int attempt = 0; attempt < 5 && !started; ++attempt) {
      port_ = FreePort();
      started = TryStart();
    }
    if (!started)
      throw std::runtime_error("the server did not start:\n" + Log());
    AddPassword(kOwner, kOwnerPassword);
    Sql(std::string("CREATE DATABASE ") + kDatabase + " OWNER " + kOwner,
        "postgres");
  }

  bool TryStart() {
    const Finished run =
        Run({std::string(kBinaries) + "pg_ctl", "start", "-w", "-t",
             std::to_string(kPatience.count()), "-D", DataFolder(), "-l",
             folder_ + "/server.log", "-o", "-p " + std::to_string(port_)},
            true);
    running_ = run.status == 0;
    return running_;
  }

  void Shutdown() noexcept {
    try {
      if (running_) {
        Run({std::string(kBinaries) + "pg_ctl", "stop", "-m", "immediate", "-w",
             "-D", DataFolder()},
            true);
        running_ = false;
      }
      // A server that would not stop, or a test's Kill() that a failure
      // interrupted, leaves nothing behind either.
      if (!WaitForNoProcesses(std::chrono::seconds(5))) {
        for (const pid_t pid : ProcessesInDataFolder()) kill(pid, SIGKILL);
        WaitForNoProcesses();
      }
      std::error_code ignored;
      std::filesystem::remove_all(folder_, ignored);
    } catch (...) {
    }
  }

  std::string Log() const { return ReadWholeFile(folder_ + "/server.log"); }

  // The processes whose working folder is the data folder: the postmaster
  // and each backend, which all run there (a zombie has none).
  std::vector<pid_t> ProcessesInDataFolder() const {
    std::vector<pid_t> pids;
    std::error_code error;
    const std::filesystem::path data =
        std::filesystem::weakly_canonical(DataFolder(), error);
    for (const auto& entry :
         std::filesystem::directory_iterator("/proc", error)) {
      const pid_t pid = std::atoi(entry.path().filename().c_str());
      if (pid <= 0) continue;
      std::error_code gone;
      if (std::filesystem::read_symlink(entry.path() / "cwd", gone) == data &&
          !gone) {
        pids.push_back(pid);
      }
    }
    return pids;
  }

  bool WaitForNoProcesses(std::chrono::seconds patience = kPatience) const {
    const auto give_up = std::chrono::steady_clock::now() + patience;
    while (!ProcessesInDataFolder().empty()) {
      if (std::chrono::steady_clock::now() > give_up) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  static int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) throw std::runtime_error("socket failed");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    const bool bound =
        bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    close(fd);
    if (!bound) throw std::runtime_error("no free port on 127.0.0.1");
    return ntohs(address.sin_port);
  }

  // A password file's field: ':' and '\' escaped.
  static std::string PasswordField(const std::string& text) {
    std::string field;
    for (const char c : text) {
      if (c == ':' || c == '\\') field += '\\';
      field += c;
    }
    return field;
  }

  static std::vector<std::string> PgVariables() {
    std::vector<std::string> names;
    for (char** entry = environ; *entry; ++entry) {
      const std::string variable = *entry;
      if (variable.rfind("PG", 0) == 0) {
        names.push_back(variable.substr(0, variable.find('=')));
      }
    }
    return names;
  }

  // Runs `arguments` in the folder with the clients' environment, as the
  // server's user when `as_server` and the test runs as root; waits for its
  // end.
  Finished Run(std::vector<std::string> arguments, bool as_server) const {
    if (as_server && server_uid_ != uid_t(-1)) {
      arguments.insert(
          arguments.begin(),
          {"/usr/bin/setpriv", "--reuid=" + std::to_string(server_uid_),
           "--regid=" + std::to_string(server_gid_), "--clear-groups", "--"});
    }
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
      if (std::string(*entry).rfind("PG", 0) != 0)
        environment.push_back(*entry);
    }
    for (const std::string& setting : ClientSettings()) {
      environment.push_back(setting);
    }
    const std::vector<char*> argv = ExecArguments(arguments);
    const std::vector<char*> envp = ExecArguments(environment);
    int out[2] = {-1, -1};
    int err[2] = {-1, -1};
    if (pipe2(out, O_CLOEXEC) != 0) return {-1, "", "pipe failed"};
    if (pipe2(err, O_CLOEXEC) != 0) {
      close(out[0]);
      close(out[1]);
      return {-1, "", "pipe failed"};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null",
                                     O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, err[1], STDERR_FILENO);
    // The server's user may not enter the test's working folder.
    posix_spawn_file_actions_addchdir_np(&actions, folder_.c_str());
    pid_t pid = -1;
    const int spawned =
        posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    close(err[1]);
    Finished run{-1, "", ""};
    if (spawned != 0) {
      run.err = "cannot start " + arguments[0];
    } else {
      Drain(out[0], err[0], run);
    }
    close(out[0]);
    close(err[0]);
    int status = 0;
    if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
      run.status = WEXITSTATUS(status);
    }
    return run;
  }

  // Reads both pipes to their ends, as the program writes either.
  static void Drain(int out, int err, Finished& run) {
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* texts[2] = {&run.out, &run.err};
    int open_pipes = 2;
    while (open_pipes > 0) {
      if (poll(fds, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      for (int i = 0; i < 2; ++i) {
        if (fds[i].fd < 0 || fds[i].revents == 0) continue;
        char chunk[4096];
        const ssize_t got = read(fds[i].fd, chunk, sizeof chunk);
        if (got > 0) {
          texts[i]->append(chunk, std::size_t(got));
        } else if (got == 0 || errno != EINTR) {
          fds[i].fd = -1;
          --open_pipes;
        }
      }
    }
  }

  std::string folder_;
  int port_ = 0;
  bool running_ = false;
  bool synced_;
  uid_t server_uid_ = uid_t(-1);  // -1: the test's own user runs the server
  gid_t server_gid_ = gid_t(-1);
};
