/*
 * Defines the icon sets in two layers: a set class fixes the folder and image names, and the
 * OvtSet template derived from it adds the brand's folder. An accessor passes its name to image(),
 * which joins brand folder, set folder and name into an SvgGenImage. Only the OvtSet types can be
 * created, and callers get them from IconStorage as references to the set classes, so screens do
 * not depend on the brand.
 */
#pragma once

// The icon sets of the screens. A set names its images; the brand says where
// their files lie ("assets/ovt/<set folder>/<image>.svg"). Accessors carry
// the images' names as the files do, except the digits of the variable set
// (n0 .. n9) and x16x16's "delete" (delete_), which C++ reserves.

#include <QString>
#include <memory>

#include "app/ui/icons/svg_gen_image.h"

namespace icons {

// Common base of the sets. It stores only the folder's name and no images; each accessor call
// makes its image description anew.
class IconSet {
public:
    // The holders delete an OvtSet object through a pointer to its set class, which needs a
    // virtual destructor.
    virtual ~IconSet() = default;

protected:
    // Keeps the pointer, not a copy, so the string must outlive the set; the sets here pass
    // literals, which last as long as the program.
    explicit IconSet(const char* folder) : folder_(folder) {}
    // Takes the file's name without folder or ".svg". The name is not checked against the files at
    // compile time, so a new accessor must be spelled exactly like its file.
    SvgGenImage image(const char* name) const;
    // Called by image() when an accessor is used. It must not be reached from a set's constructor,
    // where the override of OvtSet is not yet in place.
    virtual QString brandFolder() const = 0;

private:
    const char* folder_;
};

// A further set takes a class like this one, an OvtSet alias, a holder, a fill in setDesign() and
// an accessor in IconStorage.
class logos : public IconSet {
public:
    SvgGenImage master_logo() const { return image("master_logo"); }

protected:
    // Protected, as in the other sets: a set is only built as the base of a class that supplies
    // the brand folder.
    logos() : IconSet("logos") {}
};

// The string passed to IconSet decides the folder, not the class name, so renaming the class alone
// leaves the paths as they are.
class x8x8 : public IconSet {
public:
    SvgGenImage tickDown() const { return image("tickDown"); }
    SvgGenImage tickUp() const { return image("tickUp"); }

protected:
    x8x8() : IconSet("x8x8") {}
};

class x16x16 : public IconSet {
public:
    SvgGenImage arrow_left() const { return image("arrow_left"); }
    SvgGenImage audio() const { return image("audio"); }
    SvgGenImage audio_off() const { return image("audio_off"); }
    SvgGenImage call_pause() const { return image("call_pause"); }
    SvgGenImage call_pause_rounded() const { return image("call_pause_rounded"); }
    SvgGenImage call_recording() const { return image("call_recording"); }
    SvgGenImage call_transfer() const { return image("call_transfer"); }
    SvgGenImage chat() const { return image("chat"); }
    SvgGenImage clock() const { return image("clock"); }
    SvgGenImage cross() const { return image("cross"); }
    // Only the accessor has the underscore; the file is "delete.svg".
    SvgGenImage delete_() const { return image("delete"); }
    SvgGenImage exit() const { return image("exit"); }
    SvgGenImage eye_closed() const { return image("eye_closed"); }
    SvgGenImage eye_opened() const { return image("eye_opened"); }
    SvgGenImage favs() const { return image("favs"); }
    SvgGenImage folder_choose() const { return image("folder_choose"); }
    SvgGenImage history_conference() const { return image("history_conference"); }
    SvgGenImage history_group_incoming() const { return image("history_group_incoming"); }
    SvgGenImage history_incoming() const { return image("history_incoming"); }
    SvgGenImage history_outgoing() const { return image("history_outgoing"); }
    SvgGenImage keyboard_off() const { return image("keyboard_off"); }
    SvgGenImage keyboard_on() const { return image("keyboard_on"); }
    SvgGenImage main_menu_call_history() const { return image("main_menu_call_history"); }
    SvgGenImage main_menu_user() const { return image("main_menu_user"); }
    SvgGenImage main_menu_user_group() const { return image("main_menu_user_group"); }
    SvgGenImage menu_secondary() const { return image("menu_secondary"); }
    SvgGenImage message() const { return image("message"); }
    SvgGenImage message_attention() const { return image("message_attention"); }
    SvgGenImage message_info() const { return image("message_info"); }
    SvgGenImage micro() const { return image("micro"); }
    SvgGenImage micro_off() const { return image("micro_off"); }
    SvgGenImage minus() const { return image("minus"); }
    SvgGenImage notifications() const { return image("notifications"); }
    SvgGenImage number_home() const { return image("number_home"); }
    SvgGenImage number_mobile() const { return image("number_mobile"); }
    SvgGenImage number_office() const { return image("number_office"); }
    SvgGenImage number_pin() const { return image("number_pin"); }
    SvgGenImage number_unknown() const { return image("number_unknown"); }
    SvgGenImage ok() const { return image("ok"); }
    SvgGenImage operator_headphones() const { return image("operator_headphones"); }
    SvgGenImage pencil() const { return image("pencil"); }
    SvgGenImage plus() const { return image("plus"); }
    SvgGenImage reload() const { return image("reload"); }
    SvgGenImage report() const { return image("report"); }
    SvgGenImage reregister() const { return image("reregister"); }
    SvgGenImage search() const { return image("search"); }
    SvgGenImage settings() const { return image("settings"); }
    SvgGenImage sort() const { return image("sort"); }
    // The status images are also named by their full file names in userStateDecor() in status.cpp,
    // so renaming or moving one of these files means changing both places.
    SvgGenImage status_away() const { return image("status_away"); }
    SvgGenImage status_op_aftercall() const { return image("status_op_aftercall"); }
    SvgGenImage status_op_alerting() const { return image("status_op_alerting"); }
    SvgGenImage status_op_break() const { return image("status_op_break"); }
    SvgGenImage status_op_connected() const { return image("status_op_connected"); }
    // The file has no "op_" in its name, although userStateDecor() uses it for
    // UserState::opTalking.
    SvgGenImage status_talking() const { return image("status_talking"); }
    SvgGenImage tick_right() const { return image("tick_right"); }
    SvgGenImage voicemail() const { return image("voicemail"); }

protected:
    x16x16() : IconSet("x16x16") {}
};

class x24x24 : public IconSet {
public:
    SvgGenImage hamburger() const { return image("hamburger"); }

protected:
    x24x24() : IconSet("x24x24") {}
};

class x32x32 : public IconSet {
public:
    SvgGenImage pause() const { return image("pause"); }
    SvgGenImage play() const { return image("play"); }
    SvgGenImage r_operator() const { return image("r_operator"); }
    SvgGenImage r_user() const { return image("r_user"); }
    SvgGenImage r_user_group() const { return image("r_user_group"); }

protected:
    x32x32() : IconSet("x32x32") {}
};

// Its accessor in IconStorage is vardim(), not the class's name.
class variable : public IconSet {
public:
    // The n is there because a C++ name cannot start with a digit. The file has the bare digit:
    // n7() gives "assets/ovt/variable/7.svg".
    SvgGenImage n0() const { return image("0"); }
    SvgGenImage n1() const { return image("1"); }
    SvgGenImage n2() const { return image("2"); }
    SvgGenImage n3() const { return image("3"); }
    SvgGenImage n4() const { return image("4"); }
    SvgGenImage n5() const { return image("5"); }
    SvgGenImage n6() const { return image("6"); }
    SvgGenImage n7() const { return image("7"); }
    SvgGenImage n8() const { return image("8"); }
    SvgGenImage n9() const { return image("9"); }
    SvgGenImage star() const { return image("star"); }
    SvgGenImage lattice() const { return image("lattice"); }
    SvgGenImage call() const { return image("call"); }
    SvgGenImage hangup() const { return image("hangup"); }
    SvgGenImage left_panel_closed() const { return image("left_panel_closed"); }
    SvgGenImage left_panel_opened() const { return image("left_panel_opened"); }

protected:
    variable() : IconSet("variable") {}
};
// The app's one brand, Orvanta: its images are under "assets/ovt".
template <typename Set>
class OvtSet final : public Set {
protected:
    // One override serves all the sets, because the template derives from its parameter. That
    // parameter must have this virtual function, as the classes derived from IconSet do, or the
    // override does not compile.
    QString brandFolder() const override { return QStringLiteral("assets/ovt"); }
};

using logos_ovt = OvtSet<logos>;
using x8x8_ovt = OvtSet<x8x8>;
using x16x16_ovt = OvtSet<x16x16>;
using x24x24_ovt = OvtSet<x24x24>;
using x32x32_ovt = OvtSet<x32x32>;
using variable_ovt = OvtSet<variable>;

// The process-wide icon sets. The root fills them before any screen is
// built; reading one before that throws std::logic_error. A reference to a
// set is good until the next setDesign.
class IconStorage {
public:
    // Creates the branded version of each set. A newly added set must be filled here too, or its
    // accessor keeps throwing.
    static void setDesign();

    // Returns the set class, not its OvtSet type, so a change of brand would leave the callers as
    // they are.
    static const logos& appLogos();
    static const x8x8& x8();
    static const x16x16& x16();
    static const x24x24& x24();
    static const x32x32& x32();
    static const variable& vardim();
};

}  // namespace icons
