/*
 * Builds the roff source of the manual page as one string. The options section is generated from
 * OptionHelpTable, so a new option appears without a change here; the other sections are fixed
 * text. Table text passes through Roff, while the fixed text already carries its own roff escapes,
 * with each backslash doubled for C++.
 */
#include <string>

#include "app/options.h"

namespace app {
namespace {

/// Text as roff prints it: a backslash is an escape there and a plain '-' may become a hyphen
/// (and break a copied option); a line must not begin with a request's '.' or '\''.
std::string Roff(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  // `\&` prints nothing but keeps the sign from being first: ".5" becomes "\&.5". Only the start
  // of the text is guarded, so a text with line breaks inside would need more.
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

}  // namespace

std::string ManPageText() {
  const std::string version(AppVersion());
  std::string page = ".TH STRANDSAUR 6 \"\" \"strandsaur " + version + "\" \"Games\"\n";
  page += ".SH NAME\nstrandsaur \\- paint a DNA strand, summon a dinosaur and race it\n";
  page += ".SH SYNOPSIS\n.B strandsaur\n[\\fIOPTION\\fR]...\n";
  page +=
      ".SH DESCRIPTION\n"
      "A portrait, touch\\-first 3D game. Pick colours from the bar and paint the balls of the spinning "
      "strand; when every ball is painted the strand bursts and summons the dinosaur whose colour profile "
      "fits it best, which then walks, swims or flies down the level's course. Hoops boost it, walls break "
      "if it is strong enough, obstacles kill it, and crossing the finish line wins the level.\n"
      ".PP\nIn a window, Escape is the back button and F11 switches full screen on and off.\n";
  page += ".SH OPTIONS\n";
  for (const OptionHelp& option : OptionHelpTable()) {
    page += ".TP\n.B " + Roff(option.name);
    // An empty value name marks a switch, which shows its name alone. An option with a value gives
    // `.B \-\-levels \fIN\fR`.
    if (!option.valueName.empty()) page += " \\fI" + Roff(option.valueName) + "\\fR";
    // The help starts a line of its own, which is where Roff's guard against a leading '.' or '\''
    // matters.
    page += "\n" + Roff(option.help) + "\n";
  }
  page +=
      ".SH ENVIRONMENT\n"
      ".TP\n.B STRANDSAUR_DATA_DIR\nthe data folder when \\-\\-data\\-dir is not given\n"
      ".TP\n.B STRANDSAUR_CONTENT_DIR\nthe content folder when \\-\\-content is not given\n"
      ".TP\n.BR XDG_DATA_HOME \", \" XDG_STATE_HOME\nthe base of the data and state folders\n"
      ".TP\n.B STRANDSAUR_GLES\n1 draws with OpenGL ES 3.0, as \\-\\-gles does\n";
  page +=
      ".SH FILES\n"
      ".TP\n.I ~/.local/share/strandsaur/prefs.json\nthe progress and the settings\n"
      ".TP\n.I ~/.local/state/strandsaur/strandsaur.log\nthe log\n"
      ".TP\n.I ../share/strandsaur\nthe scenes and resources, found from the executable's folder\n";
  page +=
      ".SH EXIT STATUS\n0 when the run ended normally, 1 when it failed, 2 for a bad command line or input "
      "script.\n";
  return page;
}

}  // namespace app
