// The power skills' clips and states. Each skill of the default hero has its
// own clip whose events run the skill (props, grabs, lifts and slams, blows,
// sounds) and end it; every other skill index plays a short clip that ends
// through SkillEndAfterTime. The hero's controller gets the "IndexSkill" and
// "SubPower" parameters and one state per skill, entered while "PowerSkill"
// is set with "IndexSkill" at the skill's index and left when "PowerSkill"
// goes off or "StopPower" fires. The arena enemy's choke pose
// ("ArenaEnemy.Choke", data/anim/ArenaEnemy.json) plays while it is grabbed.
#pragma once

namespace engine {
class AnimatorController;
}

namespace content {

// The skill props the clips' events address (entries of CombatScript.SkillProps).
inline constexpr int kSkillGrabAnchorProp = 3;   // in front of the hero: the rope pull's anchor
inline constexpr int kSkillGrabAreaProp = 4;     // GrabNeck's area
inline constexpr int kSkillClapAreaProp = 5;     // ClapWaves' near area
inline constexpr int kSkillClapFarProp = 6;      // ClapWaves' long-range area
inline constexpr int kSkillStompAreaProp = 7;    // JumpStomp's area
inline constexpr int kSkillRopeProp = 8;         // RopeDrag's glove
inline constexpr int kSkillRockHolderProp = 9;   // the hand's rock holder
inline constexpr int kSkillRockProp = 10;        // the rock
inline constexpr int kSkillTongueAnchorProp = 11;
inline constexpr int kSkillTongueProp = 12;      // the tongue line
inline constexpr int kSkillPropCount = 13;

// GrabNeck's lift and the slam's landing (m), and the clip's length (s).
inline constexpr float kGrabLiftHeight = 2.f;
inline constexpr float kGrabSlamHeight = 0.f;
inline constexpr float kGrabNeckLift = 0.3f;   // s into the clip
inline constexpr float kGrabNeckSlam = 1.3f;   // s into the clip
inline constexpr float kGrabNeckLength = 1.9f;

// The clip a skill index plays ("Hero.Skill.Short" for the skills without one).
const char* SkillClipName(int power);
void RegisterSkillClips();
// Adds the skill parameters and states to the hero's controller (before Finish).
void AddHeroSkillStates(engine::AnimatorController& c);

}  // namespace content
