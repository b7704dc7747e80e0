/*
 * Registers a message channel on the view's user content manager in the program's world, connects
 * the caller's handler to that channel's detailed signal, and adds the script to run at document
 * start in the top frame or in all frames.
 */
#include "program_script.h"

#include <webkit/webkit.h>

#include "program_world.h"

namespace brivane::engine {

ProgramScript::ProgramScript(WebKitWebView* view, const std::string& channel,
                             const std::string& source, ScriptFrames frames, GCallback on_message,
                             gpointer data)
    : contents_(take_ref(webkit_web_view_get_user_content_manager(view))),
      handlers_(contents_.get()) {
  webkit_user_content_manager_register_script_message_handler(contents_.get(), channel.c_str(),
                                                              kProgramWorld);
  // The detail after "::" limits the handler to this channel's messages only.
  handlers_.connect(("script-message-received::" + channel).c_str(), on_message, data);
  WebKitUserScript* script = webkit_user_script_new_for_world(
      source.c_str(),
      frames == ScriptFrames::All ? WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES
                                  : WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kProgramWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(contents_.get(), script);
  webkit_user_script_unref(script);
}

}  // namespace brivane::engine
