// The save dialog: GtkFileChooserNative, which uses the desktop portal where there is one.
// It runs modelessly on the main loop, so commands and events keep flowing while it is open.
#include <memory>

#include "shell/gtk_shell.hpp"

namespace quillon::shell {

namespace {

struct PendingSave {
  GtkFileChooserNative* dialog;
  std::function<void(SaveChoice)> done;
};

void on_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<PendingSave> pending(static_cast<PendingSave*>(data));
  const bool accepted = response == GTK_RESPONSE_ACCEPT;
  char* name = accepted ? gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog)) : nullptr;
  // Only asked for when there is no local path, to name the place in the error.
  char* uri =
      accepted && name == nullptr ? gtk_file_chooser_get_uri(GTK_FILE_CHOOSER(dialog)) : nullptr;
  SaveChoice choice = save_choice(accepted, name, uri);
  g_free(name);
  g_free(uri);
  g_object_unref(pending->dialog);
  pending->done(std::move(choice));
}

}  // namespace

void GtkShell::choose_save_path(const std::string& suggested_name,
                                const std::optional<std::string>& extension,
                                std::function<void(SaveChoice)> done) {
  ShellWindow* main = find("main");
  GtkFileChooserNative* dialog =
      gtk_file_chooser_native_new(nullptr, main != nullptr ? GTK_WINDOW(main->window) : nullptr,
                                  GTK_FILE_CHOOSER_ACTION_SAVE, nullptr, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_current_name(chooser, suggested_name.c_str());
  if (extension) {
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, ("(*." + *extension + ")").c_str());
    gtk_file_filter_add_pattern(filter, ("*." + *extension).c_str());
    gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
  }
  auto pending = std::make_unique<PendingSave>(PendingSave{dialog, std::move(done)});
  g_signal_connect(dialog, "response", G_CALLBACK(on_response), pending.release());
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

}  // namespace quillon::shell
