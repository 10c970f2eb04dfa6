/*
 * Brings the host up in one fixed order: the database, the key, then for each module its
 * migrations and its start, and last the HTTP listener, so no request is served before every table
 * and route is there. Requests then go from the HTTP layer through the shared router to the
 * handlers the modules registered. Flags write straight into the configuration, so they have to be
 * parsed before the start, which reads it. Stopping closes the connections before the modules.
 */
#include "server/core/server.h"

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

namespace server {

Server::Server(ServerConfig config) : config_(std::move(config)) {}

Server::~Server() {
    // Runs while every member still exists, so handlers in progress keep the router and the
    // modules they use; members are destroyed only after this body.
    Stop();
}

void Server::AddModule(std::unique_ptr<Module> module) {
    modules_.push_back(std::move(module));
}

void Server::AddFlags(Flags& flags) {
    flags.Integer("port", "the port to listen on; 0 picks a free one", &config_.port, 0, 65535,
                  true);
    flags.Text("db", "the SQLite file, created when missing", &config_.dbPath, true);
    flags.Text("host", "the address to listen on", &config_.host);
    flags.Text("key-file",
               "the server's key for keyed hashes, created when missing (default: the database "
               "path followed by .key)",
               &config_.keyFile);
    flags.Duration("request-deadline",
                   "time a connection has to deliver a whole request, headers and body",
                   &config_.http.requestDeadline);
    flags.Integer("connections-per-address", "connections open at once from one client address",
                  &config_.http.connectionsPerAddress, 1, 1'000'000);
    flags.Integer("max-connections", "connections open at once in all",
                  &config_.http.maxConnections, 1, 1'000'000);
    flags.Integer("threads", "threads serving requests", &config_.http.threads, 1, 256);
    for (const auto& module : modules_) {
        module->AddFlags(flags);
    }
}

int64_t Server::Now() const {
    if (config_.clock) {
        return config_.clock();
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

void Server::Log(const std::string& line) const {
    if (config_.log) {
        config_.log(line);
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

namespace {

// Every connection is a descriptor; the usual soft limit of 1024 would cap the server far
// below its connection limit.
unsigned RaiseDescriptorLimit(unsigned wanted) {
    // Descriptors left for what is not a client connection, such as the database file and the
    // listening socket.
    constexpr rlim_t kSpare = 64;
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        return wanted;
    }
    const rlim_t needed = wanted + kSpare;
    if (limit.rlim_cur < needed) {
        // Only the soft limit is raised, and not past the hard one. With 5000 connections wanted
        // and a hard limit of 4096, needed is 5064, the soft limit becomes 4096 and the caller
        // gets 4032.
        limit.rlim_cur =
            limit.rlim_max == RLIM_INFINITY ? needed : std::min(needed, limit.rlim_max);
        setrlimit(RLIMIT_NOFILE, &limit);
        // Read back because setrlimit can fail; the answer below has to rest on the limit in
        // force.
        getrlimit(RLIMIT_NOFILE, &limit);
    }
    if (limit.rlim_cur < needed) {
        // The type is unsigned, so without the test a limit below the spare count would wrap to a
        // huge number.
        return static_cast<unsigned>(limit.rlim_cur > kSpare ? limit.rlim_cur - kSpare : 1);
    }
    return wanted;
}

}  // namespace

// Runs the steps the database has not recorded yet. The schema version is the number of steps
// done: at version 2 with four known steps, steps[2] and steps[3] run and the version ends at 4.
// Positions in the list are therefore stored data, so new steps may only be appended.
bool Server::Migrate(Module& module, ModuleContext& context, std::string& error) {
    Database& db = *database_;
    auto lock = db.Lock();
    const std::vector<Migration> steps = module.Migrations();
    const auto known = static_cast<int64_t>(steps.size());
    const int64_t version = db.SchemaVersion(module.Name());
    // More recorded steps than this server knows means tables in an unknown shape, so it refuses
    // to work on them.
    if (version > known) {
        error = "the database has " + std::to_string(version) + " steps, this server knows " +
                std::to_string(known);
        return false;
    }
    for (int64_t step = version; step < known; ++step) {
        const Migration& migration = steps[static_cast<size_t>(step)];
        Transaction tx(db);
        std::string problem;
        // The step and its new version number share one transaction, so a later start resumes at
        // the first step not recorded. The first failure ends the chain.
        if (!tx.Ok() || !migration.apply(context, problem) ||
            !db.SetSchemaVersion(module.Name(), step + 1) || !tx.Commit()) {
            error = "step " + std::to_string(step + 1) + " (" + migration.what +
                    "): " + (problem.empty() ? db.LastError() : problem);
            return false;
        }
        if (!db.Fresh()) {
            context.Log("tables upgraded to step " + std::to_string(step + 1) + ": " +
                        migration.what);
        }
    }
    if (version < known) {
        // Old page images of what a step rewrote stay in the log file until it is emptied.
        db.Exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    return true;
}

bool Server::Start(std::string& error) {
    if (started_) {
        error = "already running";
        return false;
    }
    database_ = Database::Open(config_.dbPath, error);
    if (!database_) {
        error = "cannot open database " + config_.dbPath + ": " + error;
        return false;
    }
    const std::string keyFile = config_.keyFile.empty() ? config_.dbPath + ".key" : config_.keyFile;
    secret_ = ServerSecret::Load(keyFile, error);
    if (!secret_ || !secret_->MatchDatabase(*database_, keyFile, error)) {
        return false;
    }
    for (const auto& module : modules_) {
        // Kept for the server's life: a module holds on to its context.
        ModuleContext& context = *contexts_.emplace_back(std::make_unique<ModuleContext>(
            module->Name(), module->Prefix(), router_, *database_, *secret_,
            [this] { return Now(); }, [this](const std::string& line) { Log(line); }));
        if (!Migrate(*module, context, error)) {
            error = "cannot bring the " + module->Name() + " tables up to date: " + error;
            return false;
        }
        if (!module->Start(context, error)) {
            error = module->Name() + ": " + error;
            return false;
        }
        // The router is shared by all modules, so an earlier one can hold the path already.
        // Clashes are collected while the module registers its routes and looked at once it is
        // done.
        if (!context.Clashes().empty()) {
            error = module->Name() + ": " + context.Clashes().front() + " is taken already";
            return false;
        }
    }
    HttpLimits limits = config_.http;
    const unsigned allowed = RaiseDescriptorLimit(limits.maxConnections);
    if (allowed < limits.maxConnections) {
        Log("only " + std::to_string(allowed) + " connections fit the descriptor limit");
        limits.maxConnections = allowed;
    }
    http_ = std::make_unique<HttpServer>(
        [this](const Request& request, Response& response) { router_.Handle(request, response); },
        limits);
    if (!http_->Start(config_.host, config_.port, error)) {
        // Without the object Port() answers -1 and Stop() has no listener to close.
        http_.reset();
        return false;
    }
    started_ = true;
    return true;
}

void Server::Stop() {
    // Connections go first, so no handler runs in a module that has already stopped.
    if (http_) {
        http_->Stop();
    }
    // Makes a second call harmless to the modules, such as the destructor's after an explicit
    // stop.
    if (started_) {
        for (const auto& module : modules_) {
            module->Stop();
        }
        started_ = false;
    }
}

}  // namespace server
