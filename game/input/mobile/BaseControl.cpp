/*
 * Common ground for the touch controls: claiming and giving back fingers, holding an input group
 * off, hit testing, and turning settings into JSON and back. A derived control takes a touch in
 * its frame step, records the finger id and calls SetOperating(true); Release undoes both,
 * clearing the claim on the touch record before the ids are forgotten. The touch records belong to
 * the parent layer and are looked up through it. The MobileJson helpers at the end read with
 * fallbacks and write single members, which the layer joins into a layout.
 */
#include "game/input/mobile/BaseControl.h"

#include <cstdio>

#include "game/foundation/serialization/JsonDocument.h"
#include "game/input/mobile/MobileControls.h"
#include "game/input/slots/InputManager.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"

namespace Game::CameraInput {

namespace J = GlobalComponent::Serialization;

// Runs from UpdateControl, OnDisable, OnDestroy and the layer's removal, so it has to bear
// repeated calls: with both ids at -1 and no hold it changes nothing outside the control. Without
// a layer the claims are skipped, but the group hold is still ended.
void BaseControl::Release() {
    if (TouchProcessor* touches = touchProcessor()) {
        for (int id : {TouchIndex, TouchIndexAux})
            if (SimTouch* t = id >= 0 ? touches->Get(id) : nullptr) t->claimed = false;
    }
    TouchIndex = TouchIndexAux = -1;
    SetOperating(false);
}

// Operations rises on the change from idle to operating, so repeated true calls count as one
// operation.
void BaseControl::SetOperating(bool operating) {
    if (operating && !Operating) ++Operations;
    if (!operating) OperationTimer = 0.f;
    Operating = operating;
    // The holding_ test matters when DisableInputGroup was set to None during a touch: the earlier
    // hold must still be ended below.
    if (DisableInputGroup == InputGroup::None && !holding_) return;
    if (operating == holding_) return;
    InputManager* manager = InputManager::TryInstance();
    if (operating) {
        // Without a manager holding_ stays false, so no release is sent later for a hold that was
        // not made.
        if (!manager) return;
        manager->HoldInputGroupOff(DisableInputGroup);
        // The group is remembered because DisableInputGroup is public and may change during the
        // touch; the release must name the group that was held.
        holdGroup_ = DisableInputGroup;
        holding_ = true;
    } else {
        if (manager) manager->ReleaseInputGroupHold(holdGroup_);
        holding_ = false;
    }
}

// Looks at the direct parent alone, so a control nested deeper under the layer finds no touches.
TouchProcessor* BaseControl::touchProcessor() const {
    engine::Transform* parent = transform().parent();
    MobileControls* layer = parent ? parent->gameObject().GetComponent<MobileControls>() : nullptr;
    return layer ? &layer->touchProcessor : nullptr;
}

// Just a lookup: it changes neither the claim nor the id. Callers react to null by calling Release
// themselves.
SimTouch* BaseControl::OwnedTouch(TouchProcessor& touches, int fingerId) {
    SimTouch* t = fingerId >= 0 ? touches.Get(fingerId) : nullptr;
    return t && t->live() ? t : nullptr;
}

engine::Rect BaseControl::ScreenRect(engine::Vec2 screen) const {
    return {Position.x * screen.x, Position.y * screen.y, Size.x * screen.x, Size.y * screen.y};
}

// Touches count y from the bottom and the rectangle from the top, hence the flip. On a 1000×800
// screen, Position (0.5, 0.75) and Size (0.2, 0.2) give x 500..700 and y 600..760; a touch at
// (550, 100) is 700 from the top, so inside. Edges count as inside.
bool BaseControl::Contains(engine::Vec2 touch, engine::Vec2 screen) const {
    const engine::Rect r = ScreenRect(screen);
    const float fromTop = screen.y - touch.y;
    return touch.x >= r.x && touch.x <= r.x + r.width && fromTop >= r.y && fromTop <= r.y + r.height;
}

// The text ends without a comma, so overrides put one before their own members. Enums and ints are
// cast to float because an int argument would be ambiguous between the float and bool overloads of
// Member.
std::string BaseControl::SerializeMembers() const {
    using namespace MobileJson;
    std::string s;
    s += Member("Type", static_cast<float>(Type())) + ",";
    s += Member("PositionX", Position.x) + "," + Member("PositionY", Position.y) + ",";
    s += Member("SizeX", Size.x) + "," + Member("SizeY", Size.y) + ",";
    s += Member("PreserveTextureRatio", PreserveTextureRatio) + ",";
    s += Member("Side", static_cast<float>(Side)) + ",";
    s += Member("InputGroup", static_cast<float>(DisableInputGroup)) + ",";
    s += Member("TouchIndex", static_cast<float>(TouchIndex)) + ",";
    s += Member("TouchIndexAux", static_cast<float>(TouchIndexAux)) + ",";
    s += Member("InputKey0", InputKey0) + "," + Member("InputKey1", InputKey1) + ",";
    s += Member("HideGUI", HideGUI) + ",";
    s += Member("Priority", static_cast<float>(Priority));
    return s;
}

// An absent key keeps the current value, so a partial entry is valid. Enum numbers are
// range-checked before the cast: Side 5 becomes Arbitrary, InputGroup 7 becomes None.
void BaseControl::DeserializeMembers(const J::JsonDocument& doc, const J::JsonNode& n) {
    using namespace MobileJson;
    Position = {Number(doc, n, "PositionX", Position.x), Number(doc, n, "PositionY", Position.y)};
    Size = {Number(doc, n, "SizeX", Size.x), Number(doc, n, "SizeY", Size.y)};
    PreserveTextureRatio = Flag(doc, n, "PreserveTextureRatio", PreserveTextureRatio);
    const int side = static_cast<int>(Number(doc, n, "Side", static_cast<float>(Side)));
    Side = side >= 0 && side <= 2 ? static_cast<ControlSide>(side) : ControlSide::Arbitrary;
    const int group = static_cast<int>(Number(doc, n, "InputGroup", static_cast<float>(DisableInputGroup)));
    DisableInputGroup = group >= 0 && group <= 3 ? static_cast<InputGroup>(group) : InputGroup::None;
    InputKey0 = Text(doc, n, "InputKey0", InputKey0);
    InputKey1 = Text(doc, n, "InputKey1", InputKey1);
    HideGUI = Flag(doc, n, "HideGUI", HideGUI);
    Priority = static_cast<int>(Number(doc, n, "Priority", static_cast<float>(Priority)));
    // "TouchIndex" and "TouchIndexAux" are written for the record; a loaded
    // control owns no touch yet.
}

namespace MobileJson {

namespace {
const J::JsonNode* Find(const J::JsonDocument& doc, const J::JsonNode& n, std::string_view key) {
    if (n.type != J::JsonType::Object) return nullptr;
    const int32_t k = doc.Find(n, key);
    return k < 0 ? nullptr : &doc.Node(doc.Child(n, static_cast<uint32_t>(k)));
}
std::string Quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}
}  // namespace

// JSON numbers come in three node kinds depending on how they were written, so 1 and 1.0 both have
// to be accepted here.
float Number(const J::JsonDocument& doc, const J::JsonNode& n, std::string_view key, float fallback) {
    const J::JsonNode* v = Find(doc, n, key);
    if (!v) return fallback;
    switch (v->type) {
        case J::JsonType::Integer: return static_cast<float>(v->i);
        case J::JsonType::Unsigned: return static_cast<float>(v->u);
        case J::JsonType::Double: return static_cast<float>(v->d);
        default: return fallback;
    }
}

bool Flag(const J::JsonDocument& doc, const J::JsonNode& n, std::string_view key, bool fallback) {
    const J::JsonNode* v = Find(doc, n, key);
    if (!v) return fallback;
    if (v->type == J::JsonType::True) return true;
    if (v->type == J::JsonType::False) return false;
    return fallback;
}

std::string Text(const J::JsonDocument& doc, const J::JsonNode& n, std::string_view key, std::string fallback) {
    const J::JsonNode* v = Find(doc, n, key);
    return v && v->type == J::JsonType::String ? std::string(doc.Text(*v)) : fallback;
}

std::string Member(std::string_view key, float value) {
    char buf[32];
    // Nine significant digits are enough to read the same float back; 0.2f is written as
    // 0.200000003.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
    return Quoted(key) + ":" + buf;
}
std::string Member(std::string_view key, bool value) { return Quoted(key) + ":" + (value ? "true" : "false"); }
std::string Member(std::string_view key, std::string_view value) { return Quoted(key) + ":" + Quoted(value); }

}  // namespace MobileJson

}  // namespace Game::CameraInput
