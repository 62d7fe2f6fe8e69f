/*
 * The layer that owns the on-screen controls, steps them, draws them and answers queries by name.
 * Each control is a component on a direct child object; there is no separate list, so GetControls
 * gathers them anew from the children and that order drives stepping, drawing, queries and saving.
 * A frame first refreshes the touch records, then lets the controls claim fingers from them in
 * turn. Layouts are JSON text: loading checks the entries' types, removes the present controls and
 * builds new ones through the same AddControl path that the Create methods use.
 */
#include "game/input/mobile/MobileControls.h"

#include <algorithm>
#include <exception>

#include <imgui.h>

#include "engine/core/Log.h"
#include "engine/core/objects/GameObject.h"
#include "engine/core/objects/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/storage/TextAssets.h"
#include "engine/time/Time.h"
#include "game/camera/CameraInstance.h"
#include "game/foundation/serialization/JsonDocument.h"
#include "game/input/mobile/MobileControlKinds.h"

namespace Game::CameraInput {

namespace J = GlobalComponent::Serialization;

namespace {
// Serialize nests a root object, an array and the entry objects, far below this limit.
constexpr int kMaxJsonDepth = 16;
// Indexed by the Layout value, so the order must follow that enum, and the bound of 6 in
// LayoutName must follow the number of names.
constexpr const char* kLayoutNames[] = {"Empty", "FPS", "Orbit", "RPG", "RTS", "ThirdPerson"};
}  // namespace

MobileControls& MobileControls::Instance() {
    return CameraUtils::CameraInstance::CreateInstance<MobileControls>("MobileControls");
}

// A value outside the table gives "Empty" rather than reading past its end.
std::string_view MobileControls::LayoutName(Layout layout) {
    const int i = static_cast<int>(layout);
    return i >= 0 && i < 6 ? kLayoutNames[i] : "Empty";
}

// --- queries: the first control (by priority) that answers the name ---
float MobileControls::GetAxis(std::string_view name) const {
    // The search stops at the first match; values of several controls with the same name are not
    // added up.
    for (BaseControl* c : GetControls())
        if (c->Answers(name)) return c->Axis(name);
    return 0.f;
}
// Button itself checks the name, and a control that is not pressed does not end the search. Two
// buttons with one name therefore act as either-or.
bool MobileControls::GetButton(std::string_view name) const {
    for (BaseControl* c : GetControls())
        if (c->Button(name)) return true;
    return false;
}
bool MobileControls::GetButtonDown(std::string_view name) const {
    for (BaseControl* c : GetControls())
        if (c->ButtonDown(name)) return true;
    return false;
}
bool MobileControls::GetButtonUp(std::string_view name) const {
    for (BaseControl* c : GetControls())
        if (c->ButtonUp(name)) return true;
    return false;
}
float MobileControls::GetZoom(std::string_view name) const {
    // The type is tested before the name, so a button or stick sharing the name can't hide the
    // zoom control behind it. GetRotation and GetPan do the same.
    for (BaseControl* c : GetControls())
        if (c->Type() == ControlType::Zoom && c->Answers(name)) return c->ZoomValue(name);
    return 0.f;
}
float MobileControls::GetRotation(std::string_view name) const {
    for (BaseControl* c : GetControls())
        if (c->Type() == ControlType::Rotate && c->Answers(name)) return c->RotationValue(name);
    return 0.f;
}
float MobileControls::GetPan(std::string_view name) const {
    for (BaseControl* c : GetControls())
        if (c->Type() == ControlType::Pan && c->Answers(name)) return c->PanValue(name);
    return 0.f;
}

// --- the frame ---
void MobileControls::Update() {
    // The engine's input, time and screen size are read here and passed on, so UpdateControls
    // itself depends just on its arguments.
    UpdateControls(engine::Input::touches(), engine::Time::deltaTime(),
                   {static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())});
}

void MobileControls::UpdateControls(const std::vector<engine::Touch>& touches, float dt, engine::Vec2 screen) {
    // Must come before the loop: the controls look for touches that started this frame and drop
    // those no longer live, and both depend on fresh records.
    touchProcessor.Update(touches, dt);
    isPanning = false;
    for (BaseControl* c : GetControls()) {
        if (!c->Active) continue;
        // Caught per control, so one that throws is logged and those after it still get their
        // step.
        try {
            c->UpdateControl(touchProcessor, screen, dt);
        } catch (const std::exception& e) {
            engine::Log::Error("MobileControls: control '{}' failed: {}", c->gameObject().name, e.what());
        }
        // Read after the step, so a pan that began or ended this frame is already reflected.
        if (c->Type() == ControlType::Pan && c->Operating) isPanning = true;
    }
}

void MobileControls::OnGUI() {
    // Without a current context ImGui has no draw list to give.
    if (!ImGui::GetCurrentContext()) return;
    ImDrawList* draw = ImGui::GetForegroundDrawList();
    const engine::Vec2 screen{static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())};
    for (BaseControl* c : GetControls()) {
        if (c->HideGUI || !c->Active) continue;
        // ScreenRect counts from the top-left with y downwards, as ImGui does, so no flip is
        // needed.
        engine::Rect r = c->ScreenRect(screen);
        // A panel bound to a side takes touches on that whole half whatever its Position and Size,
        // so the half is what gets drawn.
        if (c->Type() == ControlType::CameraPanel && c->Side != ControlSide::Arbitrary)
            r = {c->Side == ControlSide::Left ? 0.f : screen.x * 0.5f, 0.f, screen.x * 0.5f, screen.y};
        const ImU32 colour = c->Operating ? IM_COL32(255, 210, 40, 255) : IM_COL32(255, 255, 255, 200);
        const ImVec2 a(r.x, r.y), b(r.x + r.width, r.y + r.height);
        if (c->Operating) draw->AddRectFilled(a, b, IM_COL32(255, 210, 40, 60), 6.f);
        draw->AddRect(a, b, colour, 6.f, 0, 3.f);
    }
}

// --- controls ---
std::vector<BaseControl*> MobileControls::GetControls() const {
    // Built by value on each call, so a caller may remove controls while looping over the result.
    std::vector<BaseControl*> out;
    const engine::Transform& t = transform();
    for (int i = 0; i < t.childCount(); ++i) {
        engine::Transform* child = t.GetChild(i);
        // Skips objects already marked for destruction or inactive, so a removed control drops out
        // at once, even while its object still exists.
        if (!child || child->gameObject().IsPendingDestroy() || !child->gameObject().activeInHierarchy()) continue;
        if (BaseControl* c = child->gameObject().GetComponent<BaseControl>(); c && c->enabled()) out.push_back(c);
    }
    // Higher priority comes first and so has first pick of new touches. The sort is stable, so
    // equal priorities keep child order: priorities 0, 5, 0 on children 0, 1, 2 give the order 1,
    // 0, 2.
    std::stable_sort(out.begin(), out.end(), [](BaseControl* a, BaseControl* b) { return a->Priority > b->Priority; });
    return out;
}

template <class T>
T& MobileControls::AddControl(const std::string& name) {
    // The object goes under the layer's own transform, which both GetControls and
    // BaseControl::touchProcessor rely on.
    engine::GameObject* o = engine::GameObject::Create(name.empty() ? std::string("Control") : name, &transform());
    T& c = *o->AddComponent<T>();
    c.Priority = controlPriority;
    return c;
}

BaseControl* MobileControls::AddControlOfType(ControlType type, const std::string& name) {
    switch (type) {
        case ControlType::Stick: return &AddControl<StickControl>(name);
        case ControlType::CameraPanel: return &AddControl<CameraPanel>(name);
        case ControlType::Button: return &AddControl<ButtonControl>(name);
        case ControlType::Zoom: return &AddControl<ZoomControl>(name);
        case ControlType::Rotate: return &AddControl<RotateControl>(name);
        case ControlType::Pan: return &AddControl<PanControl>(name);
        // None and unknown values give null. Both callers in this file check the type beforehand
        // and use the result without a test.
        default: return nullptr;
    }
}

// The key doubles as object name and InputKey0. With an empty key the object is called "Control"
// and the button answers no name, since Answers rejects empty ones.
ButtonControl& MobileControls::CreateButton(engine::Vec2 position, engine::Vec2 size, const std::string& key) {
    ButtonControl& b = AddControl<ButtonControl>(key);
    b.Position = position;
    b.Size = size;
    b.InputKey0 = key;
    return b;
}

ZoomControl& MobileControls::CreateZoom(engine::Vec2 position, engine::Vec2 size, const std::string& key) {
    ZoomControl& z = AddControl<ZoomControl>(key);
    z.Position = position;
    z.Size = size;
    z.InputKey0 = key;
    return z;
}

RotateControl& MobileControls::CreateRotation(engine::Vec2 position, engine::Vec2 size, const std::string& key) {
    RotateControl& r = AddControl<RotateControl>(key);
    r.Position = position;
    r.Size = size;
    r.InputKey0 = key;
    return r;
}

PanControl& MobileControls::CreatePan(engine::Vec2 position, engine::Vec2 size, const std::string& key0,
                                      const std::string& key1) {
    PanControl& p = AddControl<PanControl>(key0);
    p.Position = position;
    p.Size = size;
    // PanValue gives the horizontal movement for key0 and the vertical for key1.
    p.InputKey0 = key0;
    p.InputKey1 = key1;
    return p;
}

// Returns null, with the present master left in place, when the type is refused.
BaseControl* MobileControls::CreateMasterControl(const std::string& axis0, const std::string& axis1, ControlType type,
                                                 ControlSide side) {
    if (type != ControlType::CameraPanel && type != ControlType::Stick) {
        engine::Log::Warning("MobileControls: a master control is a camera panel or a stick, not type {}",
                             static_cast<int>(type));
        return nullptr;
    }
    // A master needs a definite half, so Arbitrary counts as left.
    if (side == ControlSide::Arbitrary) side = ControlSide::Left;
    // One master per side: the old one goes first, giving back its finger and group hold.
    RemoveMasterControl(side);
    BaseControl* c = AddControlOfType(type, side == ControlSide::Left ? "LeftMaster" : "RightMaster");
    c->InputKey0 = axis0;
    c->InputKey1 = axis1;
    c->Side = side;
    // A right master gets Position (0.5, 0) and Size (0.5, 1), on a 1000×800 screen x 500..1000
    // over the full height. A stick is hit by this rectangle, while a camera panel goes by Side.
    c->Position = {side == ControlSide::Left ? 0.f : 0.5f, 0.f};
    c->Size = {0.5f, 1.f};
    (side == ControlSide::Left ? leftMaster_ : rightMaster_) = engine::Ref<BaseControl>(c);
    NoteMasterIndices();
    return c;
}

void MobileControls::RemoveControl(BaseControl* control) {
    // Accepts direct children alone. The test against the layer's own transform keeps a call from
    // destroying the layer's object.
    if (!control || &control->transform() == &transform() || control->transform().parent() != &transform()) return;
    // Done while the control is still attached, because Release reaches the touch records through
    // the parent.
    control->Release();
    control->gameObject().SetActive(false);  // answers nothing from now on
    engine::Object::Destroy(&control->gameObject());
    NoteMasterIndices();
}

void MobileControls::RemoveMasterControl(ControlSide side) {
    // Any side other than Right means the left master, which matches how CreateMasterControl
    // treats Arbitrary.
    engine::Ref<BaseControl>& master = side == ControlSide::Right ? rightMaster_ : leftMaster_;
    if (BaseControl* c = master.get()) RemoveControl(c);
    master.reset();
    NoteMasterIndices();
}

// Sibling indices can shift when children come or go, so they are worked out again after such
// changes instead of being adjusted. A side without a master, or with one awaiting destruction,
// gets -1.
void MobileControls::NoteMasterIndices() {
    auto indexOf = [](const engine::Ref<BaseControl>& r) {
        const BaseControl* c = r.get();
        return c && !c->gameObject().IsPendingDestroy() ? c->transform().GetSiblingIndex() : -1;
    };
    LeftPanelIndex = indexOf(leftMaster_);
    RightPanelIndex = indexOf(rightMaster_);
}

// --- layouts ---
std::string MobileControls::Serialize() const {
    std::string out = "{\"Layout\":[";
    bool first = true;
    for (BaseControl* c : GetControls()) {
        if (!first) out += ",";
        first = false;
        out += "{" + c->SerializeMembers() + "}";
    }
    return out + "]}";
}

bool MobileControls::Deserialize(std::string_view text) {
    try {
        const J::JsonDocument doc = J::JsonDocument::Parse(text, kMaxJsonDepth);
        const J::JsonNode& root = doc.Node(doc.Root());
        // A root that is no object is treated like one without the key.
        const int32_t k = root.type == J::JsonType::Object ? doc.Find(root, "Layout") : -1;
        if (k < 0) {
            engine::Log::Warning("MobileControls: the layout has no \"Layout\" array; the controls stay");
            return false;
        }
        const J::JsonNode& list = doc.Node(doc.Child(root, static_cast<uint32_t>(k)));
        if (list.type != J::JsonType::Array) {
            engine::Log::Warning("MobileControls: \"Layout\" is not an array; the controls stay");
            return false;
        }
        // All types are checked before anything is removed, so an unknown type in the last entry
        // still leaves the present controls untouched. A missing Type reads as 0 and is refused
        // too.
        for (uint32_t i = 0; i < list.count; ++i) {
            const J::JsonNode& e = doc.Node(doc.Child(list, i));
            const int type = static_cast<int>(MobileJson::Number(doc, e, "Type", 0.f));
            if (type < 1 || type > 6) {
                engine::Log::Warning("MobileControls: layout entry {} has unknown type {}; the controls stay", i, type);
                return false;
            }
        }
        // From here on the old layout is gone; an empty array therefore clears the controls and
        // still returns true.
        for (BaseControl* c : GetControls()) RemoveControl(c);
        leftMaster_.reset();
        rightMaster_.reset();
        for (uint32_t i = 0; i < list.count; ++i) {
            const J::JsonNode& e = doc.Node(doc.Child(list, i));
            const auto type = static_cast<ControlType>(static_cast<int>(MobileJson::Number(doc, e, "Type", 0.f)));
            // The first key names the object, with "Control" when it is absent. The type passed
            // the check above, so the result is not null.
            BaseControl* c = AddControlOfType(type, MobileJson::Text(doc, e, "InputKey0", "Control"));
            // Runs after AddControl has set the default priority, so a Priority in the entry
            // replaces it and an absent one leaves controlPriority.
            c->DeserializeMembers(doc, e);
        }
        NoteMasterIndices();
        return true;
    } catch (const std::exception& e) {
        engine::Log::Warning("MobileControls: the layout does not parse ({}); the controls stay", e.what());
        return false;
    }
}

// The asset name is kLayoutDir followed by the table name, such as "FPS". A missing asset returns
// false before Deserialize runs, so the present controls stay.
bool MobileControls::LoadLayout(Layout layout) {
    const std::string name = std::string(kLayoutDir) + std::string(LayoutName(layout));
    const std::optional<std::string> text = engine::TextAssets::Load(name);
    if (!text) {
        engine::Log::Warning("MobileControls: no layout asset \"{}\"", name);
        return false;
    }
    return Deserialize(*text);
}

}  // namespace Game::CameraInput
