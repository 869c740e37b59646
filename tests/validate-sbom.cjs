// SPDX-FileCopyrightText: 2026 The intro authors
// SPDX-License-Identifier: MIT
// Validates bills of materials as scanners will read them: each FILE must be
// a CycloneDX 1.5 JSON document that CycloneDX's own strict validator
// accepts, each package URL in it must parse with the package-URL project's
// reference parser and name its component's name and version, and each
// licence must be an SPDX expression that SPDX's parser accepts.
//
// Usage: node .ci/validate-sbom.cjs MODULES FILE...
//   MODULES: where .ci/install-npm-tools installed the validators
'use strict'
const fs = require('fs')
const path = require('path')
const { createRequire } = require('module')

const [modules, ...files] = process.argv.slice(2)
const load = createRequire(path.join(path.resolve(modules), 'node_modules', '.resolve.js'))
const CDX = load('@cyclonedx/cyclonedx-library')
const { PackageURL } = load('packageurl-js')
const parseLicence = load('spdx-expression-parse')

// Every component of the document: the program, the components and those
// nested in them, and the ancestors of each.
function * componentsOf (doc) {
  const pending = [doc.metadata?.component, ...(doc.components ?? [])].filter(Boolean)
  while (pending.length) {
    const component = pending.shift()
    yield component
    pending.push(...(component.components ?? []), ...(component.pedigree?.ancestors ?? []))
  }
}

function problemsOf (doc) {
  const problems = []
  let purls = 0
  let licences = 0
  for (const component of componentsOf(doc)) {
    if (component.purl !== undefined) {
      purls++
      try {
        const purl = PackageURL.fromString(component.purl)
        if (purl.name !== component.name || purl.version !== component.version) {
          problems.push(`${component.purl} names ${purl.name} ${purl.version}, its component ${component.name} ${component.version}`)
        }
      } catch (error) {
        problems.push(`${component.name}: its package URL ${component.purl} does not parse: ${error.message}`)
      }
    }
    for (const licence of component.licenses ?? []) {
      const text = licence.expression ?? licence.license?.id
      if (text === undefined) continue
      licences++
      try {
        parseLicence(text)
      } catch (error) {
        problems.push(`${component.name}: its licence ${text} is no SPDX expression: ${error.message}`)
      }
    }
  }
  return { problems, purls, licences }
}

async function main () {
  const validator = new CDX.Validation.JsonStrictValidator(CDX.Spec.Version.v1dot5)
  let failed = false
  for (const file of files) {
    const text = fs.readFileSync(file, 'utf8')
    const errors = await validator.validate(text)
    const { problems, purls, licences } = problemsOf(JSON.parse(text))
    if (errors !== null) problems.unshift(`CycloneDX 1.5: ${JSON.stringify(errors)}`)
    if (problems.length) {
      failed = true
      for (const problem of problems) console.error(`${file}: ${problem}`)
    } else {
      console.log(`${file}: valid CycloneDX 1.5, ${purls} package URLs and ${licences} SPDX licences that parse`)
    }
  }
  process.exitCode = failed ? 1 : 0
}

main().catch((error) => {
  console.error(error)
  process.exitCode = 1
})
