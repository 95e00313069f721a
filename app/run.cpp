/*
 * Builds the whole application as locals of one function, runs the event loop and takes everything
 * down in order. Commands are registered before the shell exists, so they reach it through
 * shell_ref, which is filled just before the loop starts and cleared after it ends. The helpers
 * above run() turn the options, the folders and, under automation, environment variables into the
 * configurations and callbacks that the services receive. Many callbacks capture these locals by
 * reference, so the order of declaration and of shutdown matters.
 */
#include "run.hpp"

#include <cstdio>
#include <cstring>
#include <string_view>

#include <spdlog/spdlog.h>

#include "build_facts.hpp"
#include "command_line.hpp"
#include "commands/app_commands.hpp"
#include "commands/automation_commands.hpp"
#include "commands/ble_commands.hpp"
#include "commands/capture_commands.hpp"
#include "commands/file_commands.hpp"
#include "commands/log_commands.hpp"
#include "commands/serial_commands.hpp"
#include "commands/settings_commands.hpp"
#include "commands/shell_ref.hpp"
#include "commands/update_commands.hpp"
#include "commands/wave_commands.hpp"
#include "commands/window_commands.hpp"
#include "file_save.hpp"
#include "log/app_log.hpp"
#include "log/crash_record.hpp"
#include "log/diagnostics_record.hpp"
#include "process_restart.hpp"
#include "quillon/serial-driver/open_device.hpp"
#include "quillon/serial-session/session.hpp"
#include "settings_backup.hpp"
#include "shell/shell.hpp"
#include "shell_emitter.hpp"
#include "splash_reaper.hpp"
#include "user_folders.hpp"
#include "wave_feed.hpp"

#ifndef QUILLON_UPDATE_FEED_URL
#define QUILLON_UPDATE_FEED_URL ""
#endif
#ifndef QUILLON_RELEASE_BASE_URL
#define QUILLON_RELEASE_BASE_URL ""
#endif
#ifndef QUILLON_UPDATE_PUBLIC_KEY
#define QUILLON_UPDATE_PUBLIC_KEY ""
#endif

namespace quillon::app {

namespace {

using Options = CommandLine;

shell::ShellConfig shell_config(const Options& options, const UserFolders& folders) {
  shell::ShellConfig config;
  // The restart service closes the window labelled "main" by that text, so a new label has to be
  // changed there too.
  config.windows = {
      {.label = "main",
       .page = "index.html",
       .title = "Quillon",
       .width = 1280,
       .height = 800,
       .min_size = std::pair{960, 660},
       .transparent = false,
       .resizable = true},
      {.label = "splash",
       .page = "splash.html",
       .title = "Quillon",
       .width = 220,
       .height = 230,
       .min_size = std::nullopt,
       .transparent = true,
       .resizable = false},
  };
  config.webview_data_dir = folders.webview.string();
  config.automation = options.automation;
  config.acceleration = options.acceleration;
#ifndef NDEBUG
  config.developer_extras = true;
#endif
  // Only the presence of QUILLON_CONSOLE counts; even an empty value turns the output on.
  config.console_to_stdout = options.automation || std::getenv("QUILLON_CONSOLE") != nullptr;
  return config;
}

// Tests save without a person at the dialog: under automation, QUILLON_AUTOMATION_SAVE_DIR
// names the folder that every save goes to ("" cancels them all).
SavePathChooser make_save_chooser(const Options& options, const ShellRef& shell_ref) {
  if (options.automation) {
    if (const char* folder = std::getenv("QUILLON_AUTOMATION_SAVE_DIR")) {
      return automatic_chooser(folder);
    }
  }
  // The chooser is made before the shell exists, so it holds a reference to shell_ref and looks
  // the shell up at each save.
  return [&shell_ref](const std::string& suggested, std::function<void(SaveTarget)> done) {
    shell::Shell* shell = shell_ref.get();
    // With no shell the caller gets an empty path, the same result as a dialog that ends without
    // one.
    if (shell == nullptr) return done(std::optional<std::filesystem::path>{});
    shell->choose_save_path(suggested, save_filter_extension(suggested),
                            [done = std::move(done)](shell::SaveChoice choice) {
                              // An error is passed on as it is, so that the save can tell a failed
                              // dialog from one that gave no path.
                              if (!choice) return done(choice.error());
                              const std::optional<std::string>& path = choice.value();
                              if (!path) return done(std::optional<std::filesystem::path>{});
                              done(std::optional<std::filesystem::path>(*path));
                            });
  };
}

// A variable that is set but empty gives "", not the fallback; only an unset one falls back.
std::string env_or(const char* name, std::string fallback) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::move(fallback);
}

// The build's update settings. Under automation a test may serve its own feed (plain http on
// loopback), sign with its own key and pose as another packaging; a normal run never reads these.
update::UpdaterConfig updater_config(const Options& options, const UserFolders& folders) {
  auto config = update::default_updater_config(QUILLON_UPDATE_FEED_URL, QUILLON_UPDATE_PUBLIC_KEY,
                                               kVersion, folders.data / "updates");
  if (options.automation) {
    if (const char* feed = std::getenv("QUILLON_AUTOMATION_UPDATE_FEED")) {
      config.feed_url = feed;
      // Plain http is allowed only together with a replaced feed; replacing the key alone leaves
      // the fetch rules as they were.
      config.manifest_fetch.allow_http = true;
      config.download_fetch.allow_http = true;
    }
    // The current key is passed as the fallback, so an unset variable keeps the build's key.
    config.public_key = env_or("QUILLON_AUTOMATION_UPDATE_KEY", config.public_key);
  }
  return config;
}

UpdateServices update_services(const Options& options, const ShellRef& shell_ref,
                               std::vector<std::string> args) {
  UpdateServices services;
  services.distribution = build_distribution();
  if (options.automation) {
    services.distribution = env_or("QUILLON_AUTOMATION_DISTRIBUTION", services.distribution);
  }
  services.release_base = QUILLON_RELEASE_BASE_URL;
  // Events raised while no shell is set are dropped without an error.
  services.emit = [&shell_ref](std::string_view event, std::string json_text) {
    if (shell::Shell* shell = shell_ref.get()) shell->emit(event, std::move(json_text));
  };
  // Tests check what would open without a browser: QUILLON_AUTOMATION_NO_BROWSER only logs.
  const bool no_browser =
      options.automation && std::getenv("QUILLON_AUTOMATION_NO_BROWSER") != nullptr;
  // The address is logged in both cases; with no_browser set the call then reports success without
  // needing a shell.
  services.open_url = [&shell_ref, no_browser](const std::string& url) -> Status {
    spdlog::info("open_url: {}", url);
    if (no_browser) return {};
    auto shell = shell_ref.require();
    if (!shell) return shell.error();
    return shell.value()->open_external(url);
  };
  services.restart = [&shell_ref, args = std::move(args)]() -> Status {
    auto shell = shell_ref.require();
    if (!shell) return shell.error();
    // The new process is started before the window closes. If the spawn fails, its error is
    // returned and this process keeps running with its window open.
    if (auto spawned = spawn_again(args); !spawned) return spawned;
    return shell.value()->close_window("main");
  };
  return services;
}

// Moves a save from a pool thread to the shell's thread, where the dialog is opened. If the shell
// is already gone, the responder is answered at once so that the page is not left waiting.
void post_save(const ShellRef& shell_ref, const SavePathChooser& chooser, shell::WorkPool& pool,
               std::string name, std::vector<std::uint8_t> content, shell::Responder responder) {
  shell::Shell* shell = shell_ref.get();
  if (shell == nullptr) return responder.resolve(shell::task_error("the windows are gone"));
  // The shared_ptr keeps the posted lambda copyable and the content alive until it runs. The
  // lambda moves the three values out, so it must run only once.
  auto job = std::make_shared<std::tuple<std::string, std::vector<std::uint8_t>, shell::Responder>>(
      std::move(name), std::move(content), std::move(responder));
  // `chooser` and `pool` are captured by reference and must outlive the posted work; in run() both
  // are locals declared before the shell.
  shell->post([&chooser, &pool, job] {
    auto& [n, c, r] = *job;
    save_with_dialog(chooser, pool, std::move(n), std::move(c), std::move(r));
  });
}

}  // namespace

// With argc 0 the argument range below starts at argv itself, which makes it empty instead of
// starting past its end.
int run(int argc, char** argv) {
  // --help and --version answer before anything touches the user's folders or a display.
  const Options options =
      parse_command_line(std::vector<std::string_view>(argv + (argc > 0 ? 1 : 0), argv + argc));
  // A negative status means that the options call for a window, so 0 is an answer too and ends the
  // process here.
  if (int status = answer_without_window(options, build_distribution()); status >= 0) {
    return status;
  }
  // Installed before the folders are looked up, so that a crash during the lookup is recorded as
  // well.
  install_crash_handler(kVersion, log_file_switch());
  const auto folders = user_folders();
  std::optional<std::filesystem::path> log_folder;
  if (folders) log_folder = folders->logs;
  // Logging starts even without a folder; the missing-folder exit comes only after the log is set
  // up.
  init_log(log_folder);
  if (log_folder) set_crash_log_folder(*log_folder);
  apply_startup_log_settings(record_path(kDiagnosticsRecord));

  if (!folders) {
    std::fprintf(stderr, "quillon: cannot find the per-user folders (HOME is not set)\n");
    return 1;
  }
  // The one session of the process, feeding the waveform state (protocol "auto"); its events
  // reach the windows once they exist. Its devices are opened through the capture service, which
  // also opens replays.
  ShellRef shell_ref;
  ShellEmitter emitter(shell_ref);
  wave::WaveState wave;
  WaveFeed wave_feed(wave);
  // `folders` may be dereferenced from here on because the check above has returned when it is
  // empty.
  CaptureService captures(emitter, folders->data / "captures", driver::open_device);
  // The session needs the opener of `captures`, and `captures` needs the session, so the link back
  // is made by attach() once both exist.
  session::Session session(emitter, &wave_feed, captures.opener());
  captures.attach(session);

  shell::WorkPool pool(8);
  shell::CommandRegistry registry(pool);
  SplashReaper reaper(shell_ref);
  register_app_commands(registry, shell_ref, reaper);
  register_window_commands(registry, shell_ref);
  register_serial_commands(registry, session);
  register_ble_commands(registry);
  register_capture_commands(registry, captures);
  // The file and wave commands use this object and the pool after registration, so both must stay
  // in scope for as long as commands can run.
  const SavePathChooser save_chooser = make_save_chooser(options, shell_ref);
  register_file_commands(registry, save_chooser, pool);
  register_wave_commands(
      registry, pool, wave,
      [&save_chooser, &pool, &shell_ref](std::string name, std::vector<std::uint8_t> content,
                                         shell::Responder responder) {
        // Called on the pool; the dialog belongs to the main thread.
        post_save(shell_ref, save_chooser, pool, std::move(name), std::move(content),
                  std::move(responder));
      });
  // Passed as a function, so the path is worked out when it is called and not at registration.
  register_settings_commands(registry, [] { return record_path(kSettingsRecord); });
  register_log_commands(
      registry,
      LogPlaces{.diagnostics_record = [] { return record_path(kDiagnosticsRecord); },
                .log_file = log_folder
                                ? std::optional(*log_folder / (std::string(kProductName) + ".log"))
                                : std::nullopt,
                .bus_address = {}});
  // Without the automation option these commands are not registered at all.
  if (options.automation) register_automation_commands(registry, shell_ref);

  const update::Updater updater(updater_config(options, *folders));
  // The whole of argv goes in, program name included, because spawn_again passes the list on
  // unchanged and expects args[0] in it.
  const UpdateServices services =
      update_services(options, shell_ref, std::vector<std::string>(argv, argv + argc));
  register_update_commands(registry, updater, services);
  auto shell = shell::create_gtk_shell(shell_config(options, *folders), registry);
  if (!shell) {
    if (shell.error().code == "error.assets") {
      std::fprintf(stderr,
                   "quillon: the generated application context failed during creation: %s\n",
                   shell.error().detail.c_str());
      return 101;
    }
    std::fprintf(stderr, "quillon: running the application failed: %s\n",
                 shell.error().detail.c_str());
    return 1;
  }
  // Must come before run(): commands and events find the shell through this reference once the
  // loop is going.
  shell_ref.set(shell.value().get());
  shell.value()->run([](shell::Shell& s) {
    spdlog::info("setup: webview windows = {}", label_list(s.window_labels()));
  });

  // Everything that posts to the shell stops before the shell goes: the connection closes the
  // way serial_close does, so no reader is left emitting.
  reaper.stop();
  // The pool stops first, so that no job is still using the captures or the session while they
  // close. Playback ends before the session it may be feeding, and the capture service goes last.
  pool.shutdown();
  captures.stop_play();
  session.close();
  captures.stop();
  // `shell` was declared last of these locals and is therefore destroyed first on return. Clearing
  // the reference now keeps the others from finding a dead shell while they are destroyed.
  shell_ref.set(nullptr);
  return 0;
}

}  // namespace quillon::app
