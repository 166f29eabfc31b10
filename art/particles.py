"""The five particle effects. Angles in degrees (0 = right, 90 = up), speeds in design
units per second, gravity in units per second squared, sizes in units, colours 0..1.
A duration of -1 emits until the effect is removed; the others stop by themselves."""

KEY_ORDER = [
    "maxParticles", "duration", "emissionRate", "particleLifespan", "particleLifespanVariance",
    "angle", "angleVariance", "speed", "speedVariance", "gravityx", "gravityy",
    "sourcePositionVariancex", "sourcePositionVariancey",
    "startParticleSize", "startParticleSizeVariance", "finishParticleSize", "finishParticleSizeVariance",
    "startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha",
    "startColorVarianceRed", "startColorVarianceGreen", "startColorVarianceBlue", "startColorVarianceAlpha",
    "finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha",
    "finishColorVarianceRed", "finishColorVarianceGreen", "finishColorVarianceBlue", "finishColorVarianceAlpha",
    "rotationStart", "rotationStartVariance", "rotationEnd", "rotationEndVariance",
    "blendAdditive", "textureFileName",
]
INTEGER_KEYS = {"maxParticles", "blendAdditive"}


def _colour(prefix, r, g, b, a):
    return {f"{prefix}Red": r, f"{prefix}Green": g, f"{prefix}Blue": b, f"{prefix}Alpha": a}


EFFECTS = {
    # water from the shower head, sprayed to the left and falling
    "shower1.plist": dict(
        maxParticles=160, duration=-1, emissionRate=90, particleLifespan=0.9, particleLifespanVariance=0.2,
        angle=200, angleVariance=14, speed=260, speedVariance=50, gravityx=0, gravityy=-420,
        sourcePositionVariancex=10, sourcePositionVariancey=10,
        startParticleSize=22, startParticleSizeVariance=6, finishParticleSize=12, finishParticleSizeVariance=4,
        **_colour("startColor", 0.55, 0.85, 1.0, 0.95), **_colour("startColorVariance", 0.05, 0.05, 0.0, 0.05),
        **_colour("finishColor", 0.7, 0.92, 1.0, 0.0), **_colour("finishColorVariance", 0, 0, 0, 0),
        rotationStart=0, rotationStartVariance=10, rotationEnd=0, rotationEndVariance=10,
        blendAdditive=0, textureFileName="particle/drop.png"),
    # gusts of air out of the dryer's nozzle, straight ahead (it points left) over the fur; pale blue, so
    # that they show on the white dog as on the golden one
    "dryer.plist": dict(
        maxParticles=60, duration=-1, emissionRate=45, particleLifespan=0.6, particleLifespanVariance=0.15,
        angle=180, angleVariance=8, speed=280, speedVariance=40, gravityx=0, gravityy=0,
        sourcePositionVariancex=4, sourcePositionVariancey=14,
        startParticleSize=34, startParticleSizeVariance=6, finishParticleSize=56, finishParticleSizeVariance=8,
        **_colour("startColor", 0.55, 0.8, 1.0, 1.0), **_colour("startColorVariance", 0.05, 0.05, 0.0, 0.0),
        **_colour("finishColor", 0.8, 0.92, 1.0, 0.0), **_colour("finishColorVariance", 0, 0, 0, 0),
        rotationStart=0, rotationStartVariance=6, rotationEnd=0, rotationEndVariance=6,
        blendAdditive=0, textureFileName="particle/air.png"),
    # a pink and lilac puff of scent, short; it is restarted for every puff
    "perfume.plist": dict(
        maxParticles=50, duration=0.3, emissionRate=150, particleLifespan=0.8, particleLifespanVariance=0.2,
        angle=150, angleVariance=40, speed=120, speedVariance=40, gravityx=0, gravityy=20,
        sourcePositionVariancex=8, sourcePositionVariancey=8,
        startParticleSize=26, startParticleSizeVariance=10, finishParticleSize=50, finishParticleSizeVariance=10,
        **_colour("startColor", 1.0, 0.6, 0.85, 0.9), **_colour("startColorVariance", 0.0, 0.2, 0.15, 0.05),
        **_colour("finishColor", 0.8, 0.65, 1.0, 0.0), **_colour("finishColorVariance", 0, 0, 0, 0),
        rotationStart=0, rotationStartVariance=180, rotationEnd=0, rotationEndVariance=180,
        blendAdditive=0, textureFileName="particle/puff.png"),
    # stars bursting over the whole screen when grooming is done
    "stars_flashing.plist": dict(
        maxParticles=120, duration=1.5, emissionRate=80, particleLifespan=1.8, particleLifespanVariance=0.5,
        angle=90, angleVariance=180, speed=260, speedVariance=90, gravityx=0, gravityy=-60,
        sourcePositionVariancex=200, sourcePositionVariancey=300,
        startParticleSize=40, startParticleSizeVariance=16, finishParticleSize=10, finishParticleSizeVariance=6,
        **_colour("startColor", 1.0, 0.9, 0.35, 1.0), **_colour("startColorVariance", 0.0, 0.1, 0.3, 0.0),
        **_colour("finishColor", 1.0, 0.6, 0.8, 0.0), **_colour("finishColorVariance", 0, 0.1, 0.1, 0),
        rotationStart=0, rotationStartVariance=180, rotationEnd=360, rotationEndVariance=90,
        blendAdditive=1, textureFileName="particle/star.png"),
    # a short twinkle where a new item lands on the dog
    "starBlink.plist": dict(
        maxParticles=30, duration=0.4, emissionRate=60, particleLifespan=0.6, particleLifespanVariance=0.2,
        angle=90, angleVariance=180, speed=90, speedVariance=30, gravityx=0, gravityy=0,
        sourcePositionVariancex=40, sourcePositionVariancey=30,
        startParticleSize=30, startParticleSizeVariance=10, finishParticleSize=4, finishParticleSizeVariance=2,
        **_colour("startColor", 1.0, 1.0, 0.8, 1.0), **_colour("startColorVariance", 0.0, 0.0, 0.2, 0.0),
        **_colour("finishColor", 1.0, 0.85, 0.4, 0.0), **_colour("finishColorVariance", 0, 0, 0, 0),
        rotationStart=0, rotationStartVariance=45, rotationEnd=90, rotationEndVariance=45,
        blendAdditive=1, textureFileName="particle/sparkle.png"),
}


def plist(name):
    values = EFFECTS[name]
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>"]
    for key in KEY_ORDER:
        value = values[key]
        lines.append(f"\t<key>{key}</key>")
        if key == "textureFileName":
            lines.append(f"\t<string>{value}</string>")
        elif key in INTEGER_KEYS:
            lines.append(f"\t<integer>{int(value)}</integer>")
        else:
            lines.append(f"\t<real>{float(value):g}</real>")
    lines += ["</dict>", "</plist>", ""]
    return "\n".join(lines)
